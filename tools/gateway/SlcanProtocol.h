// The Lawicel ASCII protocol of serial-line CAN adapters (slcan: CANable,
// USBtin and their kin) as plain functions over text: the commands that open
// the channel, the reading of one line the adapter sent, and the line that
// sends a frame. The bridge's I/O lives in SlcanAdapter.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "tools/gateway/CanFrame.h"

namespace dashvell {

// A bit rate the bridge offers and the Lawicel "Sn" command that sets it.
struct SlcanBitrate {
  const char* name;  // as --bitrate takes it
  uint32_t bitsPerSecond;
  char code;  // the n of "Sn"
};

inline constexpr SlcanBitrate kSlcanBitrates[] = {
    {"125k", 125000, '4'},
    {"250k", 250000, '5'},  // J1939-11 and -15: every truck's bus
    {"500k", 500000, '6'},  // J1939-14
    {"1M", 1000000, '8'},
};
inline constexpr const SlcanBitrate& kJ1939Bitrate = kSlcanBitrates[1];

// "250k", "250000" or "250K"; "1M", "1000k" or "1000000"; nothing for a rate
// the table does not have.
std::optional<SlcanBitrate> SlcanBitrateNamed(std::string_view text);
// The names --bitrate accepts, for messages: "125k, 250k, 500k, 1M".
std::string SlcanBitrateNames();

// Close the channel (an adapter left open by an earlier run refuses the
// rest), set the bit rate, then open it normally or listen-only.
std::string SlcanOpenCommands(const SlcanBitrate& rate, bool listenOnly);
inline constexpr std::string_view kSlcanCloseCommand = "C\r";

struct SlcanLine {
  enum class Kind {
    kFrame,      // "T": a 29-bit data frame, relayed
    kSkipped,    // an answer or a frame the gateway does not relay
    kMalformed,  // anything else; problem says what
  };
  Kind kind = Kind::kSkipped;
  CanFrame frame;  // data bytes beyond the frame's length are 0xFF
  std::string problem;
};

// One line without its CR. "Tiiiiiiiil" + 2 x l hex digits of data, with or
// without a 4-digit time stamp, is a frame; "t" (11-bit), "r" and "R"
// (remote) frames, the empty line and BELL (the adapter's yes and no to a
// command) and "z"/"Z" (its acknowledgement of a frame sent) are skipped.
SlcanLine ParseSlcanLine(std::string_view line);

// The "T" line, CR included, that sends a 29-bit data frame of at most 8
// bytes.
std::string SlcanFrameLine(uint32_t id, std::span<const uint8_t> data);

}  // namespace dashvell
