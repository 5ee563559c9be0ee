// One line of can-utils candump text, read and written: the -L log form
// "(1700000000.250000) can0 18FEF100#FF0064FC" and candump's screen form
// "  can0  18FEF100   [8]  FF 00 64 FC FF FF FF FF" (with or without its
// "(seconds)" time stamp, -a's ASCII column and -x's direction and flags).
// Plain functions over text; the readers that feed them live beside them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/j1939/Frame.h"

namespace dashvell {

struct CandumpLine {
  enum class Kind {
    kFrame,      // a 29-bit data frame
    kSkipped,    // a valid line of a frame that is not ours: 11-bit, remote,
                 // error or CAN FD
    kBlank,      // nothing but white space
    kMalformed,  // anything else; problem says what
  };
  Kind kind = Kind::kBlank;
  bool stamped = false;  // the line had a time stamp: frame.timestampUs holds it
  CanFrame frame;        // data bytes beyond the frame's length are 0xFF
  std::string problem;
};

CandumpLine ParseCandumpLine(std::string_view line);

// The line "candump -L" prints for a 29-bit frame, with the frame's time
// stamp and no line end: "(1700000000.250000) can0 18FEF100#FF0064FC".
std::string CandumpLineOf(const CanFrame& frame, std::string_view iface = "can0");
// The same line appended to out, for a writer of many.
void AppendCandumpLine(std::string& out, const CanFrame& frame, std::string_view iface = "can0");

}  // namespace dashvell
