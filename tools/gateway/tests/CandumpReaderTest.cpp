// candump -L lines: which are relayed, which skipped, which reported; the
// line our tools write for a frame; and a replay's timing, looping and
// once-only reports.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/support/NamedRows.h"
#include "tests/support/TempDir.h"
#include "tools/gateway/CandumpReader.h"

namespace dashvell {
namespace {

using Kind = CandumpLine::Kind;

// The defaults (id 0, data all 0xFF, timestamp 0) let skipped, blank and malformed rows give only
// a name, a line and a kind; the frame fields are compared only for kFrame rows.
struct LineCase : NamedRow {
  const char* line;
  Kind kind;
  uint32_t id = 0;
  std::array<uint8_t, 8> data{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  double timestamp = 0;
};

class CandumpLines : public ::testing::TestWithParam<LineCase> {};

TEST_P(CandumpLines, Parse) {
  const LineCase& c = GetParam();
  CandumpLine l = ParseCandumpLine(c.line);
  // Streaming the parser's problem makes a wrong kind show the reason the parser gave.
  EXPECT_EQ(l.kind, c.kind) << l.problem;
  // A malformed line must always carry a reason, since the replay reports it.
  if (c.kind == Kind::kMalformed) {
    EXPECT_FALSE(l.problem.empty());
  }
  // Skipped and blank lines end here: they have no frame to compare.
  if (c.kind != Kind::kFrame) return;
  EXPECT_EQ(l.frame.id, c.id);
  EXPECT_EQ(l.frame.data, c.data);
  EXPECT_DOUBLE_EQ(l.timestamp, c.timestamp);
}

// Identifiers of three hex digits are 11-bit and skipped, eight are 29-bit, and any other count is
// malformed; missing data bytes read as 0xFF, so "#7B12" gives 7B 12 FF FF FF FF FF FF.
INSTANTIATE_TEST_SUITE_P(
    Table, CandumpLines,
    ::testing::Values(
        LineCase{"ExtendedFrame",
                 "(1436509052.249713) can0 0CF00400#F0FFFF803EFFFFFF",
                 Kind::kFrame,
                 0x0CF00400,
                 {0xF0, 0xFF, 0xFF, 0x80, 0x3E, 0xFF, 0xFF, 0xFF},
                 1436509052.249713},
        LineCase{"ShortDataPaddedWithFF",
                 "(1.5) vcan0 18FEEE00#7B12",
                 Kind::kFrame,
                 0x18FEEE00,
                 {0x7B, 0x12, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
                 1.5},
        LineCase{"NoData",
                 "(2.000000) can1 18FECA03#",
                 Kind::kFrame,
                 0x18FECA03,
                 {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
                 2.0},
        LineCase{"LowerCaseHexAndCrLf",
                 "(3.25) can0 18fef100#ffff7c0d\r",
                 Kind::kFrame,
                 0x18FEF100,
                 {0xFF, 0xFF, 0x7C, 0x0D, 0xFF, 0xFF, 0xFF, 0xFF},
                 3.25},
        LineCase{"DotSeparators",
                 "(4.0) can0 18FEF100#11.22.33",
                 Kind::kFrame,
                 0x18FEF100,
                 {0x11, 0x22, 0x33, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
                 4.0},
        LineCase{"StandardFrameSkipped", "(1.0) can0 123#1122334455667788", Kind::kSkipped},
        LineCase{"RemoteFrameSkipped", "(1.0) can0 18FEF100#R", Kind::kSkipped},
        LineCase{"ErrorFrameSkipped", "(1.0) can0 20000080#0000000000000000", Kind::kSkipped},
        LineCase{"CanFdSkipped", "(1.0) can0 18FEF100##01122334455667788", Kind::kSkipped},
        LineCase{"BlankLine", "   \t", Kind::kBlank}, LineCase{"EmptyLine", "", Kind::kBlank},
        LineCase{"NoTimestamp", "can0 18FEF100#1122", Kind::kMalformed},
        LineCase{"TimestampNotANumber", "(abc) can0 18FEF100#1122", Kind::kMalformed},
        LineCase{"NoInterface", "(1.0) 18FEF100#1122", Kind::kMalformed},
        LineCase{"NoHash", "(1.0) can0 18FEF1001122", Kind::kMalformed},
        LineCase{"IdentifierOfSixDigits", "(1.0) can0 FEF100#1122", Kind::kMalformed},
        LineCase{"IdentifierNotHex", "(1.0) can0 18FEG100#1122", Kind::kMalformed},
        LineCase{"OddDataDigits", "(1.0) can0 18FEF100#112", Kind::kMalformed},
        LineCase{"NineDataBytes", "(1.0) can0 18FEF100#112233445566778899", Kind::kMalformed},
        LineCase{"StandardIdentifierAbove7FF", "(1.0) can0 800#11", Kind::kMalformed},
        LineCase{"TrailingField", "(1.0) can0 18FEF100#11 extra", Kind::kMalformed},
        LineCase{"BinaryGarbage", "\x01\x02\xff\xfe", Kind::kMalformed}),
    RowName());

// The written line has six decimals in the timestamp, interface can0, upper-case hex and all eight
// data bytes, and it must parse back to the same frame and time.
TEST(CandumpLineOf, WritesWhatCandumpPrintsAndReadsBack) {
  const CanFrame vehicleSpeed{0x18FEF100, {0xFF, 0x00, 0x64, 0xFC, 0xFF, 0xFF, 0xFF, 0x0A}};
  const std::string line = CandumpLineOf(vehicleSpeed, 1700000000.25);
  EXPECT_EQ(line, "(1700000000.250000) can0 18FEF100#FF0064FCFFFFFF0A");
  const CandumpLine back = ParseCandumpLine(line);
  EXPECT_EQ(back.kind, Kind::kFrame) << back.problem;
  EXPECT_EQ(back.frame, vehicleSpeed);
  EXPECT_DOUBLE_EQ(back.timestamp, 1700000000.25);
  // An identifier of fewer digits still takes the eight that mark it 29-bit.
  CanFrame request;  // data not used: all 0xFF
  request.id = 0x00EA00F9;
  EXPECT_EQ(CandumpLineOf(request, 1), "(1.000000) can0 00EA00F9#FFFFFFFFFFFFFFFF");
}

// Each test writes its own log into a temporary directory, and the replay's messages go to report
// so a test can count them.
class ReplayLog : public ::testing::Test {
 protected:
  testing::TempDir dir{"replay"};
  std::filesystem::path path = dir / "truck.log";
  std::ostringstream report;

  void Write(const std::string& text) { std::ofstream(path) << text; }
};

// The 11-bit line is dropped without a report, and times run from the first frame divided by the
// speed: (100.5 - 100) / 2 = 0.25 and (102 - 100) / 2 = 1.0.
TEST_F(ReplayLog, KeepsTheLogsTimingScaledBySpeed) {
  Write(
      "(100.000) can0 0CF00400#01\n"
      "(100.020) can0 123#01\n"
      "(100.500) can0 18FEF100#02\n"
      "(102.000) can0 18FEEE00#03\n");
  // The arguments are the log's path, the speed, whether to loop, and where to report.
  CandumpReplay r(path.string(), 2.0, false, report);
  ASSERT_TRUE(r.Open());
  std::vector<double> times;
  std::vector<uint8_t> first;
  while (auto f = r.Next()) {
    times.push_back(f->time);
    first.push_back(f->frame.data[0]);
  }
  EXPECT_EQ(times, (std::vector<double>{0, 0.25, 1.0}));
  EXPECT_EQ(first, (std::vector<uint8_t>{1, 2, 3}));
  EXPECT_EQ(report.str(), "");
}

TEST_F(ReplayLog, ReportsEachMalformedLineOnceWithItsNumber) {
  Write(
      "(1.0) can0 0CF00400#01\n"
      "garbage\n"
      "(1.1) can0 0CF00400#02\n"
      "(1.2) can0 0CF00400#0\n");
  CandumpReplay r(path.string(), 1.0, true, report);
  ASSERT_TRUE(r.Open());
  std::vector<uint8_t> seen;
  // Next() is dereferenced unchecked because a looping log that holds frames keeps returning them.
  for (int i = 0; i < 6; ++i) seen.push_back(r.Next()->frame.data[0]);
  EXPECT_EQ(seen, (std::vector<uint8_t>{1, 2, 1, 2, 1, 2}));
  const std::string text = report.str();
  EXPECT_NE(text.find(":2: "), std::string::npos) << text;
  EXPECT_NE(text.find(":4: "), std::string::npos) << text;
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 2) << text;
}

// Each pass starts 10 ms after the last frame of the one before: 0, 1.0, then 1.01, 2.01, then
// 2.02, 3.02.
TEST_F(ReplayLog, LoopedTimeKeepsGrowing) {
  Write("(5.0) can0 0CF00400#01\n(6.0) can0 0CF00400#02\n");
  CandumpReplay r(path.string(), 1.0, true, report);
  ASSERT_TRUE(r.Open());
  double last = -1;
  for (int i = 0; i < 6; ++i) {
    double t = r.Next()->time;
    EXPECT_GE(t, last);
    last = t;
  }
  EXPECT_NEAR(last, 3.02, 1e-9) << "three passes of one second, 10 ms apart";
}

TEST_F(ReplayLog, ClockSteppingBackSendsAtOnce) {
  Write("(5.0) can0 0CF00400#01\n(4.0) can0 0CF00400#02\n(5.5) can0 0CF00400#03\n");
  CandumpReplay r(path.string(), 1.0, false, report);
  ASSERT_TRUE(r.Open());
  EXPECT_EQ(r.Next()->time, 0);
  EXPECT_EQ(r.Next()->time, 0);
  EXPECT_EQ(r.Next()->time, 0.5);
}

// A looping log with no usable frame must end rather than read the file over and over.
TEST_F(ReplayLog, LoopOverALogWithoutFramesEnds) {
  Write("(1.0) can0 123#01\nnonsense\n");
  CandumpReplay r(path.string(), 1.0, true, report);
  ASSERT_TRUE(r.Open());
  EXPECT_FALSE(r.Next());
}

// A log that cannot be opened makes Open() fail and leaves a "cannot read" message in the report.
TEST_F(ReplayLog, MissingLogIsReported) {
  CandumpReplay r((path.string() + ".missing"), 1.0, false, report);
  EXPECT_FALSE(r.Open());
  EXPECT_NE(report.str().find("cannot read"), std::string::npos);
}

}  // namespace
}  // namespace dashvell
