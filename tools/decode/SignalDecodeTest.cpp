// dashvell-decode --signals: the three forms of input told apart by their
// content, each frame's line with its position among all frames of the
// input, and whole transfers after the frame that completed them. The
// expected lines are worked out by hand from the DBC snippet's bit layout.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/GatewayRecord.h"
#include "tests/support/NamedRows.h"
#include "tools/decode/DecodeRun.h"
#include "tools/decode/SignalDecode.h"

namespace dashvell {
namespace {

using decode_test::Quoted;
using decode_test::Result;
using decode_test::RunDecode;
using decode_test::WriteTemp;

// --- Telling the forms apart ------------------------------------------------

struct SniffCase : NamedRow {
  std::string head;
  InputForm form;
};

const SniffCase kSniffs[] = {
    // A record's sequence byte, 0, is no text.
    {"RecordBytes", std::string("\0DVG", 4), InputForm::kGatewayCapture},
    {"CandumpLog", "(1700000000.000000) can0 18FEF100#FF4038FF\n", InputForm::kCandump},
    {"CandumpScreen", "  can0  18FEF100   [4]  FF 40 38 FF\n", InputForm::kCandump},
    {"ElevenBitLineIsCandumpToo", "  can0  123   [2]  01 02\n", InputForm::kCandump},
    {"BlankLinesFirst", "\n\r\n  can0  18FEF100   [1]  FF\n", InputForm::kCandump},
    // The gateway's text replies before its records.
    {"RepliesOnly", "OK\r\n12.6V\r\n", InputForm::kGatewayCapture},
    {"Nothing", "", InputForm::kGatewayCapture},
};

class Sniff : public ::testing::TestWithParam<SniffCase> {};

TEST_P(Sniff, TellsTheFormApart) {
  InputFormSniffer sniffer;
  for (const char c : GetParam().head) sniffer.Feed(uint8_t(c));
  if (sniffer.Form() == InputForm::kUndecided) sniffer.Finish();
  EXPECT_EQ(sniffer.Form(), GetParam().form);
}

INSTANTIATE_TEST_SUITE_P(SignalDecode, Sniff, ::testing::ValuesIn(kSniffs), RowName());

TEST(SignalDecode, TextWithoutACandumpLineIsACaptureAfterItsFirstBytes) {
  InputFormSniffer sniffer;
  const std::string line = "not a frame\n";
  for (size_t i = 0; i < InputFormSniffer::kSniffBytes; ++i)
    sniffer.Feed(uint8_t(line[i % line.size()]));
  EXPECT_EQ(sniffer.Form(), InputForm::kGatewayCapture);
}

// --- The program --------------------------------------------------------------

// 2566844672 is 0x98FEF100: CCVS1 (PGN 65265) from the engine; 2565799936 is
// 0x98EF0000: Proprietary A (PGN 61184, PDU1) to 0 from 0 at priority 6, 20
// bytes long.
constexpr const char kDbc[] = R"(BO_ 2566844672 CCVS1: 8 Engine
 SG_ WheelBasedVehicleSpeed : 8|16@1+ (0.00390625,0) [0|250.996] "km/h" X
 SG_ ParkingBrakeSwitch : 2|2@1+ (1,0) [0|3] "" X
BO_ 2565799936 PropA: 20 Body
 SG_ First : 0|8@1+ (1,0) [0|255] "" X
 SG_ Tail : 144|16@1+ (0.5,0) [0|0] "V" X
)";

// CCVS from the engine: speed 0x3840 / 256 = 56.25 km/h, the switch (bits
// 3-4 of byte 1) 11, not available. From 23: 0xFE00 and 10, both errors.
const std::string kEngineLine =
    R"({"n":1,"id":"18FEF100","pgn":65265,"sa":0,"message":"CCVS1",)"
    R"("signals":{"WheelBasedVehicleSpeed":56.25,"ParkingBrakeSwitch":"n/a"}})";
std::string ClusterLine(int n) {
  return R"({"n":)" + std::to_string(n) +
         R"(,"id":"18FEF117","pgn":65265,"sa":23,"message":"CCVS1",)"
         R"("signals":{"WheelBasedVehicleSpeed":"error","ParkingBrakeSwitch":"error"}})";
}

// The same three frames, EEC1 between them (not in the file), in each form.
std::string Capture(const std::vector<std::pair<uint32_t, std::array<uint8_t, 8>>>& frames) {
  GatewayRecordWriter writer;
  std::string bytes;
  for (const auto& [id, data] : frames) {
    const GatewayRecord r = writer.Encode(id, data);
    bytes.append(r.begin(), r.end());
  }
  return bytes;
}

const std::string kCapture =
    Capture({{0x18FEF100, {0xFF, 0x40, 0x38, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
             {0x0CF00400, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
             {0x18FEF117, {0xFB, 0x00, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}}});

// A log has an 11-bit frame too: it counts as a frame, and is not decoded.
const std::string kLog =
    "(1700000000.000000) can0 18FEF100#FF4038FFFFFFFFFF\n"
    "(1700000000.010000) can0 0CF00400#FFFFFFFFFFFFFFFF\n"
    "(1700000000.020000) can0 123#0102\n"
    "(1700000000.030000) can0 18FEF117#FB00FEFFFFFFFFFF\n";

const std::string kScreen =
    "  can0  18FEF100   [8]  FF 40 38 FF FF FF FF FF\r\n"
    "  can0  0CF00400   [8]  FF FF FF FF FF FF FF FF\r\n"
    "  can0  123   [2]  01 02\r\n"
    "  can0  18FEF117   [8]  FB 00 FE FF FF FF FF FF";  // no last line end

// The transmission (3) sends PropA's 20 bytes 0x10 to 0x23 to the body
// controller (33) through a connection: RTS (control 16, size 20, 3
// packets, PGN 00 EF 00), CTS from 33 (17: 3 packets from 1), three TP.DT,
// end of message acknowledgement (19), as a log stamped at the given
// seconds.
std::string Connection(const std::vector<const char*>& at) {
  const char* const frames[] = {
      "1CEC2103#10140003FF00EF00", "1CEC0321#110301FFFF00EF00", "1CEB2103#0110111213141516",
      "1CEB2103#021718191A1B1C1D", "1CEB2103#031E1F20212223FF", "1CEC0321#13140003FF00EF00",
  };
  std::string log;
  for (size_t i = 0; i < std::size(frames); ++i)
    log += std::string("(") + at[i] + ") can0 " + frames[i] + "\n";
  return log;
}

// First = 0x10; Tail, bytes 19-20, 0x2322 x 0.5 = 4497. The line has the
// acknowledgement's N and the identifier PropA would have from 3 to 33 at
// its priority, 6.
const std::string kPropALine = R"({"n":6,"id":"18EF2103","pgn":61184,"sa":3,"message":"PropA",)"
                               R"("signals":{"First":16,"Tail":4497}})";

struct FormCase : NamedRow {
  std::string input;
  std::vector<std::string> lines;
};

std::string Lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& l : lines) text += l + "\n";
  return text;
}

std::vector<FormCase> FormCases() {
  const std::string connectionCapture =
      Capture({{0x1CEC2103, {16, 20, 0, 3, 0xFF, 0x00, 0xEF, 0x00}},
               {0x1CEC0321, {17, 3, 1, 0xFF, 0xFF, 0x00, 0xEF, 0x00}},
               {0x1CEB2103, {1, 0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16}},
               {0x1CEB2103, {2, 0x17, 0x18, 0x19, 0x1A, 0x1B, 0x1C, 0x1D}},
               {0x1CEB2103, {3, 0x1E, 0x1F, 0x20, 0x21, 0x22, 0x23, 0xFF}},
               {0x1CEC0321, {19, 20, 0, 3, 0xFF, 0x00, 0xEF, 0x00}}});
  return {
      {"GatewayCapture", kCapture, {kEngineLine, ClusterLine(3)}},
      {"CandumpLog", kLog, {kEngineLine, ClusterLine(4)}},
      {"CandumpScreen", kScreen, {kEngineLine, ClusterLine(4)}},
      {"ConnectionInACapture", connectionCapture, {kPropALine}},
      {"ConnectionInALog",
       Connection({"1.000000", "1.010000", "1.020000", "1.030000", "1.040000", "1.050000"}),
       {kPropALine}},
      // 760 ms between the first and second packet: longer than J1939-21's
      // 750, the transfer is given up.
      {"ConnectionTimedOutInALog",
       Connection({"1.000000", "1.010000", "1.020000", "1.780000", "1.790000", "1.800000"}),
       {}},
  };
}

class Forms : public ::testing::TestWithParam<FormCase> {
 protected:
  static std::string DbcArg() { return "--dbc " + Quoted(WriteTemp("signals.dbc", kDbc)); }
};

TEST_P(Forms, OneLinePerDecodedFrame) {
  const Result r = RunDecode(DbcArg() + " --signals " + Quoted(WriteTemp("in", GetParam().input)));
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, Lines(GetParam().lines));
  EXPECT_EQ(r.err, "");
}

TEST_P(Forms, SameFromStandardInput) {
  const Result r = RunDecode(DbcArg() + " --signals -", GetParam().input);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, Lines(GetParam().lines));
}

INSTANTIATE_TEST_SUITE_P(SignalDecode, Forms, ::testing::ValuesIn(FormCases()), RowName());

// Two files: the later one's message with CCVS1's identifier replaces it.
TEST(SignalDecode, ALaterFilesMessageReplacesAnEarlierOnes) {
  const std::string later = WriteTemp("later.dbc", R"(BO_ 2566844672 Speed: 8 Engine
 SG_ Half : 8|16@1+ (0.5,0) [0|0] "" X
)");
  const Result r = RunDecode(
      "--dbc " + Quoted(WriteTemp("first.dbc", kDbc)) + " --dbc " + Quoted(later) + " --signals -",
      "(1.0) can0 18FEF100#FF4038FFFFFFFFFF\n");
  EXPECT_EQ(r.status, 0) << r.err;
  // 0x3840 = 14400 x 0.5.
  EXPECT_EQ(
      r.out,
      R"({"n":1,"id":"18FEF100","pgn":65265,"sa":0,"message":"Speed","signals":{"Half":7200}})"
      "\n");
}

TEST(SignalDecode, WarningsOnStandardErrorAndMalformedLinesCounted) {
  const std::string messy =
      WriteTemp("messy.dbc", std::string(kDbc) + "BO_ this is not a message\n");
  const Result r = RunDecode("--dbc " + Quoted(messy) + " --signals -",
                             kLog + "can0 nonsense\n" + "(2.0) can0 zz#00\n");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, Lines({kEngineLine, ClusterLine(4)}));
  EXPECT_NE(r.err.find("messy.dbc:7: "), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("2 malformed line(s)"), std::string::npos) << r.err;
}

struct UsageCase : NamedRow {
  std::string args;
  int status;
  const char* inError;
};

const UsageCase kUsages[] = {
    {"SignalsWithoutDbc", "--signals", 2, "--signals needs at least one --dbc"},
    {"DbcWithoutSignals", "--dbc x.dbc", 2, "--dbc goes with --signals"},
    {"DbcWithoutItsFile", "--signals --dbc", 2, "--dbc needs a DBC file"},
    {"EachWithSignals", "--dbc x.dbc --signals --each", 2, "do not go together"},
    {"UnreadableDbc", "--dbc '/nonexistent/truck.dbc' --signals", 1,
     "cannot open /nonexistent/truck.dbc: No such file"},
};

class SignalUsage : public ::testing::TestWithParam<UsageCase> {};

TEST_P(SignalUsage, SaidOnStandardErrorOnly) {
  const Result r = RunDecode(GetParam().args, kLog);
  EXPECT_EQ(r.status, GetParam().status);
  EXPECT_EQ(r.out, "");
  EXPECT_NE(r.err.find(GetParam().inError), std::string::npos) << r.err;
}

INSTANTIATE_TEST_SUITE_P(SignalDecode, SignalUsage, ::testing::ValuesIn(kUsages), RowName());

TEST(SignalDecode, HelpSaysHowSignalsArePrinted) {
  const Result r = RunDecode("--help");
  for (const char* word : {"--dbc", "--signals", "candump -L", "screen format", "\"n\":N",
                           "shortest", "n/a", "connection"}) {
    EXPECT_NE(r.out.find(word), std::string::npos) << word;
  }
}

}  // namespace
}  // namespace dashvell
