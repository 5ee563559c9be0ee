// The Lawicel (slcan) text the slcan adapter reads and writes: which adapter
// lines are frames, answers, skipped or malformed; the commands that open
// the channel at each bit rate; the line that sends a frame; and the
// splitting of the adapter's bytes into lines, BELL answers included.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "bus/SlcanProtocol.h"
#include "bus/TextLines.h"
#include "tests/support/NamedRows.h"

namespace dashvell {
namespace {

using Kind = SlcanLine::Kind;
using Data = std::array<uint8_t, 8>;
// The data a frame line of length 0 is expected to leave, and the default for rows whose data is
// never compared.
constexpr Data kNotAvailable = NotAvailableData();

// One line of adapter text and what parsing it must give; id, data and length are checked only for
// rows of kind kFrame.
struct LineRow : NamedRow {
  const char* line;
  Kind kind;
  uint32_t id = 0;
  Data data = kNotAvailable;
  uint8_t length = 8;
  bool refused = false;  // of an answer
};

class SlcanLines : public ::testing::TestWithParam<LineRow> {};

// The kind must match, and `refused` is compared on every row, so a plain answer must also come
// back not refused.
TEST_P(SlcanLines, Parse) {
  const LineRow& row = GetParam();
  const SlcanLine l = ParseSlcanLine(row.line);
  EXPECT_EQ(l.kind, row.kind) << l.problem;
  // A problem text is present exactly when the line is malformed, so skipped lines and answers
  // carry none.
  EXPECT_EQ(l.problem.empty(), row.kind != Kind::kMalformed) << l.problem;
  EXPECT_EQ(l.refused, row.refused);
  // Answers, skipped and malformed lines stop here, which is why their rows leave id, data and
  // length at the defaults.
  if (row.kind != Kind::kFrame) return;
  EXPECT_EQ(l.frame.id, row.id);
  EXPECT_EQ(l.frame.data, row.data);
  EXPECT_EQ(l.frame.length, row.length);
}

// Hex after the data is taken as a time stamp: four digits pass while two are malformed. Lowercase
// hex is accepted. Lines starting with t, r or R, and a bare Z or z, are skipped, but Z with text
// after it is not. An empty line is an answer, and BELL is a refusing one.
INSTANTIATE_TEST_SUITE_P(
    Table, SlcanLines,
    ::testing::Values(LineRow{"Eec1", "T0CF004008F07D7D803EFFFFFF", Kind::kFrame, 0x0CF00400,
                              Data{0xF0, 0x7D, 0x7D, 0x80, 0x3E, 0xFF, 0xFF, 0xFF}},
                      LineRow{"WithTimeStamp", "T18FEF1008FF0064FCFFFFFFFF1A2B", Kind::kFrame,
                              0x18FEF100, Data{0xFF, 0x00, 0x64, 0xFC, 0xFF, 0xFF, 0xFF, 0xFF}},
                      LineRow{"ShortPaddedWithFF", "T18FEEE00282FF", Kind::kFrame, 0x18FEEE00,
                              Data{0x82, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, 2},
                      LineRow{"NoData", "T18EA00F90", Kind::kFrame, 0x18EA00F9, kNotAvailable, 0},
                      LineRow{"NoDataWithTimeStamp", "T18EA00F90FFFF", Kind::kFrame, 0x18EA00F9,
                              kNotAvailable, 0},
                      LineRow{"LowerCaseHex", "T18fee5008e8030000ffffffff", Kind::kFrame,
                              0x18FEE500, Data{0xE8, 0x03, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF}},
                      LineRow{"LargestIdentifier", "T1FFFFFFF101", Kind::kFrame, 0x1FFFFFFF,
                              Data{0x01, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, 1},
                      LineRow{"AdapterSaysYes", "", Kind::kAnswer},
                      LineRow{"AdapterSaysNo", "\a", Kind::kAnswer, 0, kNotAvailable, 8, true},
                      LineRow{"StandardFrame", "t1238112233445566778", Kind::kSkipped},
                      LineRow{"StandardRemote", "r1230", Kind::kSkipped},
                      LineRow{"ExtendedRemote", "R18FEF1000", Kind::kSkipped},
                      LineRow{"AcknowledgedExtended", "Z", Kind::kSkipped},
                      LineRow{"AcknowledgedStandard", "z", Kind::kSkipped},
                      LineRow{"AcknowledgementWithText", "Zebra", Kind::kMalformed},
                      LineRow{"Version", "V1013", Kind::kMalformed},
                      LineRow{"Garbage", "\x01\xff\x7f", Kind::kMalformed},
                      LineRow{"TooShort", "T18FEF1", Kind::kMalformed},
                      LineRow{"IdentifierNotHex", "T18FEG1008FF0064FCFFFFFFFF", Kind::kMalformed},
                      LineRow{"IdentifierAbove29Bits", "T20000000100", Kind::kMalformed},
                      LineRow{"LengthNine", "T18FEF1009FF0064FCFFFFFFFFFF", Kind::kMalformed},
                      LineRow{"LengthNotADigit", "T18FEF100XFF", Kind::kMalformed},
                      LineRow{"DataShorterThanLength", "T18FEF1008FF0064", Kind::kMalformed},
                      LineRow{"DataNotHex", "T18FEF1002FFGG", Kind::kMalformed},
                      LineRow{"TimeStampNotHex", "T18FEF1001FF12G4", Kind::kMalformed},
                      LineRow{"TimeStampOfTwoDigits", "T18FEF1001FF12", Kind::kMalformed}),
    RowName());

// A rate name and the digit it puts after S, or nullopt when the text names no offered rate.
struct RateRow : NamedRow {
  const char* text;
  std::optional<char> code;  // of "Sn"
};

class SlcanRates : public ::testing::TestWithParam<RateRow> {};

TEST_P(SlcanRates, NamedByTheirShortOrWholeNumber) {
  const std::optional<SlcanBitrate> rate = SlcanBitrateNamed(GetParam().text);
  // Presence must agree first, so a rate found for a nullopt row fails here before its code is
  // read.
  ASSERT_EQ(rate.has_value(), GetParam().code.has_value());
  if (rate) {
    EXPECT_EQ(rate->code, *GetParam().code);
  }
}

// The k suffix may be upper or lower case, M means a million, and whole numbers in bits a second
// are accepted; 800k is not among the offered rates.
INSTANTIATE_TEST_SUITE_P(
    Table, SlcanRates,
    ::testing::Values(RateRow{"k125", "125k", '4'}, RateRow{"Whole125", "125000", '4'},
                      RateRow{"k250", "250k", '5'}, RateRow{"UpperK250", "250K", '5'},
                      RateRow{"Whole250", "250000", '5'}, RateRow{"k500", "500k", '6'},
                      RateRow{"M1", "1M", '8'}, RateRow{"k1000", "1000k", '8'},
                      RateRow{"Whole1M", "1000000", '8'},
                      RateRow{"NotOffered800k", "800k", std::nullopt},
                      RateRow{"Word", "fast", std::nullopt}, RateRow{"Empty", "", std::nullopt}),
    RowName());

// Each command ends in CR. The channel is closed first, then the rate is set, then it is opened
// with O or listened with L. kJ1939Bitrate comes out as S5, the code the table gives 250k.
TEST(SlcanCommands, CloseThenBitRateThenOpenOrListen) {
  auto text = [](const SlcanBitrate& rate, bool listenOnly) {
    return SlcanCommandText(SlcanOpenCommands(rate, listenOnly));
  };
  EXPECT_EQ(text(kJ1939Bitrate, false), "C\rS5\rO\r");
  EXPECT_EQ(text(*SlcanBitrateNamed("125k"), false), "C\rS4\rO\r");
  EXPECT_EQ(text(*SlcanBitrateNamed("500k"), true), "C\rS6\rL\r");
  EXPECT_EQ(text(*SlcanBitrateNamed("1M"), false), "C\rS8\rO\r");
  // The names are joined in ascending rate order.
  EXPECT_EQ(SlcanBitrateNames(), "125k, 250k, 500k, 1M");
}

// Only `length` bytes are written. For the request that is E5FE00, and its 0xFF padding is left
// out. With length 0 the line ends right after the digit.
TEST(SlcanCommands, FrameLineOfARequest) {
  CanFrame request;
  request.id = 0x18EA00F9;
  request.length = 3;
  request.data = {0xE5, 0xFE, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  EXPECT_EQ(SlcanFrameLine(request), "T18EA00F93E5FE00\r");
  CanFrame empty;
  empty.id = 0x1FFFFFFF;
  empty.length = 0;
  EXPECT_EQ(SlcanFrameLine(empty), "T1FFFFFFF0\r");
}

// Bytes go in one at a time. Only completed lines are collected, and a line the splitter cut is
// marked with "<cut>".
std::vector<std::string> Split(std::string_view bytes, LineSplitter& splitter) {
  std::vector<std::string> lines;
  for (char c : bytes) {
    if (auto line = splitter.Feed(uint8_t(c))) {
      lines.push_back(std::string(line->text) + (line->tooLong ? "<cut>" : ""));
    }
  }
  return lines;
}

TEST(LineSplitter, CrOrLfEndsALineAndBellStandsAlone) {
  LineSplitter s;
  // CR and LF each end a line, so the CR LF at the end gives the frame line and then an empty one.
  EXPECT_EQ(Split("\r\r\aT0CF00400101\r(1.0) can0 0CF00400#01\r\n", s),
            (std::vector<std::string>{"", "", "\a", "T0CF00400101", "(1.0) can0 0CF00400#01", ""}));
  // A BELL inside a line leaves the line's text whole.
  EXPECT_EQ(Split("T0CF\a00400101\r", s), (std::vector<std::string>{"\a", "T0CF00400101"}));
  // An unfinished line stays in the splitter between calls and is completed by the next bytes fed
  // to the same splitter.
  EXPECT_EQ(Split("partial", s), std::vector<std::string>{});
  EXPECT_EQ(Split(" rest\n", s), std::vector<std::string>{"partial rest"});
}

TEST(LineSplitter, ALineLongerThanAnyFormatIsCutAndFlagged) {
  LineSplitter s;
  const std::string longLine(LineSplitter::kMaxLine + 10, 'x');
  const auto lines = Split(longLine + "\rT0CF00400101\r", s);
  ASSERT_EQ(lines.size(), 2u);
  // Only kMaxLine characters are kept. The ten extra are dropped rather than starting a second
  // line, and the flag comes with the terminator.
  EXPECT_EQ(lines[0], std::string(LineSplitter::kMaxLine, 'x') + "<cut>");
  EXPECT_EQ(lines[1], "T0CF00400101") << "the next line is whole again";
}

TEST(Printable, EscapesWhatATerminalWouldNotShow) {
  // Control bytes, bytes above 0x7E and the backslash itself become \x and two uppercase hex
  // digits.
  EXPECT_EQ(Printable("T12\x01\xff\\"), "T12\\x01\\xFF\\x5C");
  // A text of 70 characters is cut to its first 60 and followed by "...".
  EXPECT_EQ(Printable(std::string(70, 'a')), std::string(60, 'a') + "...");
}

}  // namespace
}  // namespace dashvell
