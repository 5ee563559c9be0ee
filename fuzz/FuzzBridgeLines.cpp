// Fuzz target: any bytes as what an slcan adapter or candump writes, through
// the bus library's line splitter and both line readers. What they must hold: a
// relayed frame has a 29-bit identifier and reads back the same from the
// line it would be sent with; a problem is named exactly when a line is
// malformed; a frame's length is 0 to 8 and its data beyond it 0xFF; no line
// is longer than the splitter keeps.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bus/CandumpLines.h"
#include "bus/SlcanProtocol.h"
#include "bus/TextLines.h"

namespace {

using namespace dashvell;

[[noreturn]] void Fail(const char* reader, std::string_view line, const char* what) {
  std::fprintf(stderr, "fuzz_bridge_lines: %s line \"%s\": %s\n", reader, Printable(line).c_str(),
               what);
  std::abort();
}

void CheckFrame(const char* reader, std::string_view line, const CanFrame& f) {
  if (f.id > kCanIdMask) Fail(reader, line, "identifier above 29 bits");
  if (f.length > kMaxCanDataLength) Fail(reader, line, "length above 8");
  for (size_t i = f.length; i < f.data.size(); ++i) {
    if (f.data[i] != 0xFF) Fail(reader, line, "data beyond the length is not 0xFF");
  }
}

void CheckSlcan(std::string_view line) {
  const SlcanLine l = ParseSlcanLine(line);
  if (l.problem.empty() != (l.kind != SlcanLine::Kind::kMalformed)) {
    Fail("slcan", line, "a problem named for a good line, or none for a bad one");
  }
  if (l.kind != SlcanLine::Kind::kFrame) return;
  if (line.empty() || line.front() != 'T') Fail("slcan", line, "a frame from no \"T\" line");
  CheckFrame("slcan", line, l.frame);
  std::string again = SlcanFrameLine(l.frame);
  again.pop_back();  // its CR
  const SlcanLine back = ParseSlcanLine(again);
  if (back.kind != SlcanLine::Kind::kFrame || !(back.frame == l.frame)) {
    Fail("slcan", line, "the frame does not read back from its own line");
  }
}

void CheckCandump(std::string_view line) {
  const CandumpLine l = ParseCandumpLine(line);
  if (l.problem.empty() != (l.kind != CandumpLine::Kind::kMalformed)) {
    Fail("candump", line, "a problem named for a good line, or none for a bad one");
  }
  if (l.kind != CandumpLine::Kind::kFrame) return;
  CheckFrame("candump", line, l.frame);
  if (!l.stamped) return;
  const CandumpLine back = ParseCandumpLine(CandumpLineOf(l.frame));
  if (back.kind != CandumpLine::Kind::kFrame || !(back.frame == l.frame) ||
      back.frame.timestampUs != l.frame.timestampUs) {
    Fail("candump", line, "the frame does not read back from its own -L line");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  LineSplitter splitter;
  for (size_t i = 0; i < size; ++i) {
    const std::optional<LineSplitter::Line> line = splitter.Feed(data[i]);
    if (!line) continue;
    if (line->text.size() > LineSplitter::kMaxLine) Fail("any", line->text, "longer than kept");
    CheckSlcan(line->text);
    CheckCandump(line->text);
  }
  return 0;
}
