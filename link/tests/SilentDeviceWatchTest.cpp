// The silent-device watch over a run of moments: when the line appears, when
// it goes, and that it is said once rather than again on every pass.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "link/SilentDeviceWatch.h"
#include "tests/support/NamedRows.h"

namespace dashvell {
namespace {

// One moment of a run: what happens, then whether the line shows.
struct Step {
  // Open passes ms and records to Opened with a fixed port name, Check passes them to Check, and
  // Close ignores both.
  enum class Kind { kOpen, kClose, kCheck } kind;
  uint32_t ms;
  // The rows treat a count above the one given at opening as a record having arrived.
  uint64_t records;
  bool shown;    // the line is there afterwards
  bool changed;  // Check said the line changed
};

struct RunRow : NamedRow {
  std::vector<Step> steps;
};

using K = Step::Kind;

class SilentDeviceRuns : public ::testing::TestWithParam<RunRow> {};

// Each step is checked straight after it runs, with its index in the message, so a failing row
// points at the step that went wrong.
TEST_P(SilentDeviceRuns, LineAppearsOnlyAfterFiveSilentSeconds) {
  SilentDeviceWatch watch;
  for (size_t i = 0; i < GetParam().steps.size(); ++i) {
    const Step& s = GetParam().steps[i];
    // Only Check reports a change, so open and close steps must have false in their changed
    // column.
    bool changed = false;
    switch (s.kind) {
      case K::kOpen:
        watch.Opened(s.ms, s.records, "COM3 (/dev/ttyUSB0)");
        break;
      case K::kClose:
        watch.Closed();
        break;
      case K::kCheck:
        changed = watch.Check(s.ms, s.records);
        break;
    }
    // An empty line counts as not shown.
    EXPECT_EQ(!watch.Line().empty(), s.shown) << "step " << i;
    EXPECT_EQ(changed, s.changed) << "step " << i;
  }
}

// Traced: NeverARecord opens at 1000, so 5999 is 4999 ms and quiet, 6000 is exactly 5000 ms and
// shows the line with a change, and 7000 shows it without one. CounterWraps opens at 0xFFFFF000;
// unsigned subtraction makes 0x100 4352 ms later and 0xF00 7936 ms later, so only the second shows
// it. ReopeningWaitsAgain restarts the wait at 5500, so 10000 is 4500 ms and quiet, and 10500
// shows it.
INSTANTIATE_TEST_SUITE_P(Table, SilentDeviceRuns,
                         ::testing::Values(RunRow{"NeverARecord",
                                                  {{K::kOpen, 1000, 0, false, false},
                                                   {K::kCheck, 5999, 0, false, false},
                                                   {K::kCheck, 6000, 0, true, true},
                                                   {K::kCheck, 7000, 0, true, false}}},
                                           RunRow{"RecordsInTime",
                                                  {{K::kOpen, 1000, 7, false, false},
                                                   {K::kCheck, 3000, 8, false, false},
                                                   {K::kCheck, 9000, 8, false, false}}},
                                           RunRow{"ARecordLateClearsIt",
                                                  {{K::kOpen, 1000, 7, false, false},
                                                   {K::kCheck, 6500, 7, true, true},
                                                   {K::kCheck, 7500, 9, false, true}}},
                                           RunRow{"ClosingClearsIt",
                                                  {{K::kOpen, 0, 0, false, false},
                                                   {K::kCheck, 5000, 0, true, true},
                                                   {K::kClose, 5100, 0, false, false},
                                                   {K::kCheck, 20000, 0, false, false}}},
                                           RunRow{"ReopeningWaitsAgain",
                                                  {{K::kOpen, 0, 0, false, false},
                                                   {K::kCheck, 5000, 0, true, true},
                                                   {K::kOpen, 5500, 0, false, false},
                                                   {K::kCheck, 10000, 0, false, false},
                                                   {K::kCheck, 10500, 0, true, true}}},
                                           RunRow{"CounterWraps",
                                                  {{K::kOpen, 0xFFFFF000u, 0, false, false},
                                                   {K::kCheck, 0x00000100u, 0, false, false},
                                                   {K::kCheck, 0x00000F00u, 0, true, true}}},
                                           RunRow{"NeverOpened",
                                                  {{K::kCheck, 60000, 0, false, false}}}),
                         RowName());

// The port text given to Opened must appear as it was passed; everything is checked by substrings,
// so the wording around them may change freely.
TEST(SilentDeviceWatch, TheLineNamesThePortTheRuleAndTheWayOut) {
  SilentDeviceWatch watch;
  watch.Opened(0, 0, "COM3 (/dev/ttyUSB0)");
  // Exactly five seconds after opening with no records, as in the table, is enough to show the
  // line.
  watch.Check(5000, 0);
  const std::string& line = watch.Line();
  for (const char* word :
       {"COM3 (/dev/ttyUSB0)", "no gateway record", "5 s", "115200", "dashvell-gateway"}) {
    EXPECT_NE(line.find(word), std::string::npos) << word << ": " << line;
  }
  // It must stay a single line.
  EXPECT_EQ(line.find('\n'), std::string::npos);
}

}  // namespace
}  // namespace dashvell
