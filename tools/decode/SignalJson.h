// The line of JSON that dashvell-decode --signals prints for a frame (or a
// transport message) that a DBC message decodes:
// {"n":N,"id":"18FEF100","pgn":65265,"sa":0,"message":"CCVS1",
//  "signals":{"WheelBasedVehicleSpeed":56.3,"ParkingBrakeSwitch":"n/a"}}
// N is the frame's 1-based position in the input; the identifier is the
// frame's own (8 hexadecimal digits), pgn and sa are taken from it. Signals
// appear in the message's order when present in the data (multiplexed ones
// only when selected), as numbers in the shortest text that reads back to
// the same double, or as "n/a" and "error" for J1939's reserved ranges.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "core/dbc/Database.h"

namespace dashvell {

std::string SignalJson(uint64_t n, uint32_t canId, const dbc::Message& message,
                       std::span<const uint8_t> data);

// `text` as a JSON string, quotes included: ", \ and control characters
// escaped, the rest (UTF-8) as it is.
void AppendJsonString(std::string& out, std::string_view text);

}  // namespace dashvell
