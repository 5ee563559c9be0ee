// The Lawicel ASCII protocol of serial-line CAN adapters (slcan: CANable,
// USBtin and their kin) as plain functions over text: the commands that open
// the channel, the reading of one line the adapter sent, and the line that
// sends a frame. The adapter's I/O lives in SlcanAdapter.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/j1939/Frame.h"

namespace dashvell {

// A bit rate we offer and the Lawicel "Sn" command that sets it.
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

// The commands that open the channel, in order and without their CR: close
// it (an adapter left open by an earlier run refuses the rest), set the bit
// rate, then open it normally or listen-only.
std::array<std::string, 3> SlcanOpenCommands(const SlcanBitrate& rate, bool listenOnly);
// Commands as the adapter reads them, each ended by its CR.
std::string SlcanCommandText(std::span<const std::string> commands);
inline constexpr std::string_view kSlcanCloseCommand = "C\r";

struct SlcanLine {
  enum class Kind {
    kFrame,      // "T": a 29-bit data frame
    kAnswer,     // the adapter's yes (CR alone) or no (BELL) to a command
    kSkipped,    // a frame that is not ours to hand on, or an acknowledgement
    kMalformed,  // anything else; problem says what
  };
  Kind kind = Kind::kSkipped;
  bool refused = false;  // a kAnswer that was BELL
  CanFrame frame;        // data bytes beyond the frame's length are 0xFF
  std::string problem;
};

// One line without its CR. "Tiiiiiiiil" + 2 x l hex digits of data, with or
// without a 4-digit time stamp (the adapter's milliseconds, wrapping each
// minute: read, not kept), is a frame; the empty line and BELL answer a
// command; "t" (11-bit), "r" and "R" (remote) frames and "z"/"Z" (the
// acknowledgement of a frame sent) are skipped.
SlcanLine ParseSlcanLine(std::string_view line);

// The "T" line, CR included, that sends a 29-bit data frame.
std::string SlcanFrameLine(const CanFrame& frame);

}  // namespace dashvell
