// candump lines, -L and the screen format: which are frames, which skipped,
// which malformed (absurd ones included); the line our tools write for a
// frame, read back.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "bus/CandumpLines.h"
#include "tests/support/NamedRows.h"

namespace dashvell {
namespace {

using Kind = CandumpLine::Kind;
using Data = std::array<uint8_t, 8>;
constexpr Data kNotAvailable = NotAvailableData();

// One row holds the line and the expected kind, plus, for frames, the expected identifier, all
// eight data bytes, the length and an optional stamp. With these defaults, rows for skipped, blank
// or malformed lines name only the line and the kind.
struct LineCase : NamedRow {
  std::string line;
  Kind kind;
  uint32_t id = 0;
  Data data = kNotAvailable;
  // Eight by default, so a screen row that lists eight bytes needs no length.
  uint8_t length = 8;
  // A value must match timestampUs exactly in microseconds; for example, "(1.5)" gives 1500000.
  std::optional<uint64_t> micros = std::nullopt;  // the time stamp, where the line has one
};

// Both INSTANTIATE_TEST_SUITE_P blocks below feed their rows into this one Parse test.
class CandumpLines : public ::testing::TestWithParam<LineCase> {};

// Frame fields are compared only when a frame is expected, since the other kinds carry nothing the
// rows describe.
TEST_P(CandumpLines, Parse) {
  const LineCase& c = GetParam();
  CandumpLine l = ParseCandumpLine(c.line);
  EXPECT_EQ(l.kind, c.kind) << l.problem;
  // The problem text must be set for exactly the malformed kind and be empty for every other kind.
  EXPECT_EQ(l.problem.empty(), c.kind != Kind::kMalformed) << l.problem;
  if (c.kind != Kind::kFrame) return;
  EXPECT_EQ(l.frame.id, c.id);
  // All eight bytes are compared, so the padding past the length counts as well. The NoData rows,
  // for instance, expect kNotAvailable for a length of 0.
  EXPECT_EQ(l.frame.data, c.data);
  EXPECT_EQ(l.frame.length, c.length);
  // stamped must be true exactly when the row gives micros. That means true for every -L row and
  // for WithAbsoluteTime, and false for the other screen rows.
  EXPECT_EQ(l.stamped, c.micros.has_value());
  if (c.micros) {
    // Equality is exact. NanosecondsCutToMicros expects 1.123456789 to give 1123456, with the
    // extra digits dropped rather than rounded. FractionOfFourHundredDigits expects 1555555 from a
    // fraction of four hundred fives.
    EXPECT_EQ(l.frame.timestampUs, *c.micros);
  }
}

// -L: "(seconds.micros) iface ID#DATA", as candump -L and canplayer have it.
INSTANTIATE_TEST_SUITE_P(
    LogForm, CandumpLines,
    ::testing::Values(
        LineCase{"ExtendedFrame",
                 "(1436509052.249713) can0 0CF00400#F0FFFF803EFFFFFF",
                 Kind::kFrame,
                 0x0CF00400,
                 {0xF0, 0xFF, 0xFF, 0x80, 0x3E, 0xFF, 0xFF, 0xFF},
                 8,
                 1436509052249713},
        LineCase{"ShortDataPaddedWithFF",
                 "(1.5) vcan0 18FEEE00#7B12",
                 Kind::kFrame,
                 0x18FEEE00,
                 {0x7B, 0x12, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
                 2,
                 1500000},
        LineCase{"NoData", "(2.000000) can1 18FECA03#", Kind::kFrame, 0x18FECA03, kNotAvailable, 0,
                 2000000},
        LineCase{"LowerCaseHexAndCrLf",
                 "(3.25) can0 18fef100#ffff7c0d\r",
                 Kind::kFrame,
                 0x18FEF100,
                 {0xFF, 0xFF, 0x7C, 0x0D, 0xFF, 0xFF, 0xFF, 0xFF},
                 4,
                 3250000},
        LineCase{"DotSeparators",
                 "(4.0) can0 18FEF100#11.22.33",
                 Kind::kFrame,
                 0x18FEF100,
                 {0x11, 0x22, 0x33, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
                 3,
                 4000000},
        LineCase{"WholeSecondsOnly", "(7) can0 18FEF100#01", Kind::kFrame, 0x18FEF100,
                 Data{0x01, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, 1, 7000000},
        LineCase{"NanosecondsCutToMicros", "(1.123456789) can0 18FEF100#01", Kind::kFrame,
                 0x18FEF100, Data{0x01, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, 1, 1123456},
        LineCase{"StandardFrameSkipped", "(1.0) can0 123#1122334455667788", Kind::kSkipped},
        LineCase{"RemoteFrameSkipped", "(1.0) can0 18FEF100#R", Kind::kSkipped},
        LineCase{"ErrorFrameSkipped", "(1.0) can0 20000080#0000000000000000", Kind::kSkipped},
        LineCase{"CanFdSkipped", "(1.0) can0 18FEF100##01122334455667788", Kind::kSkipped},
        LineCase{"BlankLine", "   \t", Kind::kBlank}, LineCase{"EmptyLine", "", Kind::kBlank},
        LineCase{"NoTimestamp", "can0 18FEF100#1122", Kind::kMalformed},
        LineCase{"TimestampNotANumber", "(abc) can0 18FEF100#1122", Kind::kMalformed},
        LineCase{"TimestampEndsInADot", "(1.) can0 18FEF100#1122", Kind::kMalformed},
        LineCase{"NoInterface", "(1.0) 18FEF100#1122", Kind::kMalformed},
        LineCase{"NoHash", "(1.0) can0 18FEF1001122", Kind::kMalformed},
        LineCase{"IdentifierOfSixDigits", "(1.0) can0 FEF100#1122", Kind::kMalformed},
        LineCase{"IdentifierNotHex", "(1.0) can0 18FEG100#1122", Kind::kMalformed},
        LineCase{"OddDataDigits", "(1.0) can0 18FEF100#112", Kind::kMalformed},
        LineCase{"NineDataBytes", "(1.0) can0 18FEF100#112233445566778899", Kind::kMalformed},
        LineCase{"StandardIdentifierAbove7FF", "(1.0) can0 800#11", Kind::kMalformed},
        LineCase{"TrailingField", "(1.0) can0 18FEF100#11 extra", Kind::kMalformed},
        LineCase{"BinaryGarbage", "\x01\x02\xff\xfe", Kind::kMalformed},
        // Absurd: numbers no clock has, which must be a problem and never an
        // exception or a wrapped time.
        LineCase{"TimestampOfFourHundredDigits",
                 "(" + std::string(400, '9') + ".0) can0 18FEF100#01", Kind::kMalformed},
        LineCase{"TimestampBeyondMicrosecondRange", "(18446744073710.0) can0 18FEF100#01",
                 Kind::kMalformed},
        LineCase{"FractionOfFourHundredDigits",
                 "(1." + std::string(400, '5') + ") can0 18FEF100#01", Kind::kFrame, 0x18FEF100,
                 Data{0x01, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, 1, 1555555},
        LineCase{"IdentifierOfAHundredDigits", "(1.0) can0 " + std::string(100, 'F') + "#01",
                 Kind::kMalformed}),
    RowName());

// candump's screen form: "  iface  ID   [n]  B0 B1 ...", with -t a's time
// stamp before it, -x's direction and flags, -a's ASCII after it.
INSTANTIATE_TEST_SUITE_P(
    ScreenForm, CandumpLines,
    ::testing::Values(
        LineCase{"Extended",
                 "  can0  18FEF100   [8]  FF 12 34 56 78 9A BC DE",
                 Kind::kFrame,
                 0x18FEF100,
                 {0xFF, 0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xDE}},
        LineCase{"ShortPaddedWithFF", "  vcan0  18FEEE00   [2]  7B 12", Kind::kFrame, 0x18FEEE00,
                 Data{0x7B, 0x12, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, 2},
        LineCase{"NoData", "  can0  18EA00F9   [0] ", Kind::kFrame, 0x18EA00F9, kNotAvailable, 0},
        LineCase{"WithAbsoluteTime", "(1700000000.123456)  can0  0CF00400   [3]  F0 7D 7D",
                 Kind::kFrame, 0x0CF00400, Data{0xF0, 0x7D, 0x7D, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, 3,
                 1700000000123456},
        LineCase{"WithAscii", "  can0  18FEF100   [2]  41 42   'AB'", Kind::kFrame, 0x18FEF100,
                 Data{0x41, 0x42, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, 2},
        LineCase{"WithDirectionAndFlags", "  can0  RX - -  18FEF100   [1]  AA", Kind::kFrame,
                 0x18FEF100, Data{0xAA, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, 1},
        LineCase{"StandardSkipped", "  can0  123   [2]  11 22", Kind::kSkipped},
        LineCase{"RemoteSkipped", "  can0  18FEF100   [8]  remote request", Kind::kSkipped},
        LineCase{"ErrorFrameSkipped",
                 "  can0  20000080   [8]  00 00 00 00 00 00 00 00   ERRORFRAME", Kind::kSkipped},
        LineCase{"CanFdSkipped", "  can0  18FEF100  [12]  11 22 33 44 55 66 77 88 99 AA BB CC",
                 Kind::kSkipped},
        LineCase{"FewerBytesThanItsLength", "  can0  18FEF100   [3]  11 22", Kind::kMalformed},
        LineCase{"MoreBytesThanItsLength", "  can0  18FEF100   [1]  11 22", Kind::kMalformed},
        LineCase{"LengthNine", "  can0  18FEF100   [9]  11", Kind::kMalformed},
        LineCase{"NoLength", "  can0  18FEF100  11 22", Kind::kMalformed},
        LineCase{"ByteNotHex", "  can0  18FEF100   [1]  G1", Kind::kMalformed},
        LineCase{"LengthOfAHundredDigits", "  can0  18FEF100   [" + std::string(100, '8') + "]",
                 Kind::kMalformed}),
    RowName());

// The writer's -L line is checked character by character, then parsed back and compared whole with
// the frame it came from.
TEST(CandumpLineOf, WritesWhatCandumpPrintsAndReadsBack) {
  // Aggregate initialization sets the id and the eight data bytes. The length is left to
  // CanFrame's default, and the expected line shows all eight bytes written.
  CanFrame vehicleSpeed{0x18FEF100, {0xFF, 0x00, 0x64, 0xFC, 0xFF, 0xFF, 0xFF, 0x0A}};
  // 1700000000250000 µs is written as the seconds 1700000000 and the six-digit fraction 250000.
  vehicleSpeed.timestampUs = 1700000000250000;
  // No interface is passed, and the expected line shows can0 in its place.
  const std::string line = CandumpLineOf(vehicleSpeed);
  EXPECT_EQ(line, "(1700000000.250000) can0 18FEF100#FF0064FCFFFFFF0A");
  const CandumpLine back = ParseCandumpLine(line);
  EXPECT_EQ(back.kind, Kind::kFrame) << back.problem;
  // Whole-frame equality means data, length and time stamp must all survive the round trip.
  EXPECT_EQ(back.frame, vehicleSpeed);
  EXPECT_EQ(back.frame.timestampUs, 1700000000250000u);
  // An identifier of fewer digits still takes the eight that mark it 29-bit;
  // a short frame writes only its own bytes; the interface is the caller's.
  CanFrame request;
  // Eight digits mark a 29-bit identifier in this format; the IdentifierOfSixDigits row rejects a
  // line with six.
  request.id = 0x00EA00F9;
  // A length of 3 limits the data to E5FE00; the 0xFF bytes after it are not written.
  request.length = 3;
  request.data = {0xE5, 0xFE, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  // 1000001 µs is 1 second plus 1 µs, and zero-padding to six digits makes it 1.000001.
  request.timestampUs = 1000001;
  EXPECT_EQ(CandumpLineOf(request, "vcan1"), "(1.000001) vcan1 00EA00F9#E5FE00");
}

}  // namespace
}  // namespace dashvell
