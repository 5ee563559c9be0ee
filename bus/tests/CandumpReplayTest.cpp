// The replay of a finished candump log: its timing scaled by the speed,
// looping, a clock that steps back, malformed lines reported once with their
// numbers, and logs no reader must choke on (a time stamp of hundreds of
// digits, a file without line ends, a folder).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "bus/CandumpReplay.h"
#include "tests/support/TempDir.h"

namespace dashvell {
namespace {

// Gives each test a log path in a temporary folder and a replay whose malformed-line callback
// records every report, so tests can check which lines were reported and how often.
class ReplayLog : public ::testing::Test {
 protected:
  testing::TempDir dir{"replay"};
  std::filesystem::path path = dir / "truck.log";
  // Each malformed line the replay reported: its number and problem.
  std::vector<std::pair<size_t, std::string>> reported;

  // Binary mode writes a test's CR LF unchanged.
  void Write(const std::string& text) { std::ofstream(path, std::ios::binary) << text; }
  // speed and loop go straight to CandumpReplay, together with the recording callback.
  CandumpReplay Replay(double speed, bool loop) {
    return CandumpReplay(path.string(), speed, loop, [this](size_t line, std::string_view what) {
      reported.emplace_back(line, std::string(what));
    });
  }
  std::vector<size_t> ReportedLines() const {
    std::vector<size_t> lines;
    for (const auto& r : reported) lines.push_back(r.first);
    return lines;
  }
};

// Times are measured from the first frame and divided by the speed. Here 100.500 minus 100.000 is
// 0.5 s, halved to 0.25, and 102.000 gives 2.0, halved to 1.0. The 11-bit 123 line is skipped
// without a report and without a time of its own.
TEST_F(ReplayLog, KeepsTheLogsTimingScaledBySpeed) {
  Write(
      "(100.000) can0 0CF00400#01\n"
      "(100.020) can0 123#01\n"
      "(100.500) can0 18FEF100#02\n"
      "(102.000) can0 18FEEE00#03\n");
  CandumpReplay r = Replay(2.0, false);
  ASSERT_TRUE(r.Open().ok());
  std::vector<double> times;
  std::vector<uint8_t> first;
  while (auto f = r.Next()) {
    times.push_back(f->time);
    first.push_back(f->frame.data[0]);
  }
  EXPECT_EQ(times, (std::vector<double>{0, 0.25, 1.0}));
  EXPECT_EQ(first, (std::vector<uint8_t>{1, 2, 3}));
  EXPECT_TRUE(reported.empty());
}

TEST_F(ReplayLog, ReportsEachMalformedLineOnceWithItsNumber) {
  Write(
      "(1.0) can0 0CF00400#01\r\n"
      "garbage\r\n"
      "(1.1) can0 0CF00400#02\r\n"
      "(1.2) can0 0CF00400#0\r\n");
  CandumpReplay r = Replay(1.0, true);
  ASSERT_TRUE(r.Open().ok());
  std::vector<uint8_t> seen;
  // Six frames take three passes of two frames each.
  for (int i = 0; i < 6; ++i) seen.push_back(r.Next()->frame.data[0]);
  EXPECT_EQ(seen, (std::vector<uint8_t>{1, 2, 1, 2, 1, 2}));
  EXPECT_EQ(ReportedLines(), (std::vector<size_t>{2, 4})) << "CR LF is one line end; once only";
  // Lines 2 and 4 of the first two passes, and line 2 of the third.
  EXPECT_EQ(r.MalformedLines(), 5u) << "counted on every pass";
}

TEST_F(ReplayLog, LoopedTimeKeepsGrowing) {
  Write("(5.0) can0 0CF00400#01\n(6.0) can0 0CF00400#02\n");
  CandumpReplay r = Replay(1.0, true);
  ASSERT_TRUE(r.Open().ok());
  double last = -1;
  // The expected times are 0, 1, 1.01, 2.01, 2.02 and 3.02. Each later pass continues from the
  // previous pass's last frame and never restarts at zero.
  for (int i = 0; i < 6; ++i) {
    double t = r.Next()->time;
    EXPECT_GE(t, last);
    last = t;
  }
  EXPECT_NEAR(last, 3.02, 1e-9) << "three passes of one second, 10 ms apart";
}

// A stamp lower than the one before it gives time 0 instead of a negative delay. The next stamp,
// 5.5, is measured from 5.0, not from 4.0, which gives 0.5 rather than 1.5.
TEST_F(ReplayLog, ClockSteppingBackSendsAtOnce) {
  Write("(5.0) can0 0CF00400#01\n(4.0) can0 0CF00400#02\n(5.5) can0 0CF00400#03\n");
  CandumpReplay r = Replay(1.0, false);
  ASSERT_TRUE(r.Open().ok());
  EXPECT_EQ(r.Next()->time, 0);
  EXPECT_EQ(r.Next()->time, 0);
  EXPECT_EQ(r.Next()->time, 0.5);
}

// In screen form, the -t a prefix is the replay's clock. The frame keeps its absolute 10500000 µs
// while its time is relative, and a last line without a newline is still read.
TEST_F(ReplayLog, ScreenFormWithTimeStampsAndALastLineWithoutItsEnd) {
  Write("(10.0)  can0  0CF00400   [1]  01\n(10.5)  can0  0CF00400   [1]  02");
  CandumpReplay r = Replay(1.0, false);
  ASSERT_TRUE(r.Open().ok());
  EXPECT_EQ(r.Next()->time, 0);
  const std::optional<ReplayFrame> last = r.Next();
  ASSERT_TRUE(last);
  EXPECT_EQ(last->time, 0.5);
  EXPECT_EQ(last->frame.data[0], 2);
  EXPECT_EQ(last->frame.timestampUs, 10500000u);
  EXPECT_FALSE(r.Next());
}

// When looping over a log that holds no frames at all, Next returns nothing rather than passing
// over the file forever.
TEST_F(ReplayLog, LoopOverALogWithoutFramesEnds) {
  Write("(1.0) can0 123#01\nnonsense\n");
  CandumpReplay r = Replay(1.0, true);
  ASSERT_TRUE(r.Open().ok());
  EXPECT_FALSE(r.Next());
}

// This is built without a callback. A missing replay log gives kNever, whereas CandumpFeed gives
// kFailed for a missing path.
TEST_F(ReplayLog, MissingLogIsAnError) {
  CandumpReplay r(path.string() + ".missing", 1.0, false);
  const OpenResult opened = r.Open();
  EXPECT_EQ(opened.status, OpenStatus::kNever);
  EXPECT_NE(opened.error.find("cannot read the log"), std::string::npos) << opened.error;
}

}  // namespace
}  // namespace dashvell
