/*
 * Checks the decode tool at two levels: JSON number formatting and StateJson called in process,
 * and the built dashvell-decode run through a shell by RunDecode, with its exit status, standard
 * output and standard error compared apart. Table cases are NamedRow rows, each an instance of a
 * parameterised test named by RowName. The program cases share kExample, a single gateway record,
 * and the sample capture at DASHVELL_SAMPLE_CAPTURE, and look for known decoded values as
 * substrings of the output.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include "core/GatewayRecord.h"
#include "core/ReceiveStream.h"
#include "core/TroubleCodeTracker.h"
#include "core/VehicleState.h"
#include "tests/support/NamedRows.h"
#include "tools/decode/DecodeRun.h"
#include "tools/decode/StateJson.h"

namespace dashvell {
namespace {

struct NumberCase : NamedRow {
  double value;
  const char* text;
};

// Floats are widened before formatting, so their binary error shows: 12.3f prints
// 12.300000190734863, not 12.3. NaN and infinity have no JSON number and print as null.
const NumberCase kNumbers[] = {
    {"WholeNumber", 2.0, "2"},
    {"Zero", 0.0, "0"},
    {"FloatWidenedToDouble", double(12.3f), "12.300000190734863"},
    {"NegativeFloat", double(-459.4f), "-459.3999938964844"},
    {"DoubleShortest", 0.6213727366498067, "0.6213727366498067"},
    {"SeventeenDigitsNeeded", 0.1 + 0.2, "0.30000000000000004"},
    {"Large", 1e20, "1e+20"},
    {"NotANumber", std::numeric_limits<double>::quiet_NaN(), "null"},
    {"Infinity", std::numeric_limits<double>::infinity(), "null"},
};

class JsonNumber : public ::testing::TestWithParam<NumberCase> {};

TEST_P(JsonNumber, ShortestTextThatReadsBack) {
  EXPECT_EQ(FormatJsonNumber(GetParam().value), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Decode, JsonNumber, ::testing::ValuesIn(kNumbers), RowName());

// Only two fields are set; the others show VehicleState's starting values, among them coolantTempF
// -40 and transOilTempF -459.3999938964844. The frame count passed in closes the object, and with
// no tracker there is no troubleCodes key.
TEST(StateJson, EveryReceivedFieldInOrder) {
  VehicleState s;
  s.adcReplyCount = 2;
  s.brakeAmberLamp = 1;
  EXPECT_EQ(StateJson(s, 7),
            "{\"engineSpeedKrpm\":0,\"vehicleSpeedMph\":0,\"oilPressurePsi\":0,"
            "\"coolantTempF\":-40,\"fuelLevelPct\":0,\"transOilTempF\":-459.3999938964844,"
            "\"boostPsi\":0,\"fuelEconomyMpg\":0,\"fuelRateGph\":0,\"acceleratorPct\":0,"
            "\"engineLoadPct\":0,\"inletAirTempF\":0,\"engineHours\":0,\"tripDistanceMiles\":0,"
            "\"totalDistanceMiles\":0,\"canVolts\":0,\"engineRedLamp\":0,\"engineAmberLamp\":0,"
            "\"transRedLamp\":0,\"transAmberLamp\":0,\"brakeRedLamp\":0,\"brakeAmberLamp\":1,"
            "\"waterInFuel\":0,\"cruiseActive\":0,\"frameSeen\":0,\"hoursSeen\":0,"
            "\"adcVolts\":0,\"adcReplyCount\":2,\"adcReplySeen\":0,\"frames\":7}");
}

// Codes as the stream saw them: sources ascending whatever the order they
// came in, each source's codes in its message's order, the filler left out.
TEST(StateJson, TroubleCodesBySourceInMessageOrder) {
  VehicleState s;
  FrameDispatch dispatch(s);
  const TroubleCodeTracker& codes = dispatch.Codes();
  // Frames go straight to the dispatch at time 0, bypassing the byte stream.
  auto feed = [&](uint32_t id, const std::array<uint8_t, 8>& data) {
    dispatch.OnFrame(CanFrame{id, data}, 0);
  };
  // SA 61: a 10-byte DM1 in a BAM: SPN 3719 FMI 16 OC 1, then SPN 3251 FMI 0
  // CM 1 OC 4.
  feed(0x1CECFF3D, {32, 10, 0, 2, 0xFF, 0xCA, 0xFE, 0x00});
  // Packet 1: lamp byte, flash byte, then 0x87 0x0E 0x10 0x01 is SPN 0x0E87 = 3719, FMI 16, OC 1;
  // 0xB3 starts the second code.
  feed(0x1CEBFF3D, {1, 0x04, 0xFF, 0x87, 0x0E, 0x10, 0x01, 0xB3});
  // The second code ends here: SPN 0x0CB3 = 3251, FMI 0, and 0x84 is CM 1 with OC 4. The 0xFF
  // after the tenth byte are filler.
  feed(0x1CEBFF3D, {2, 0x0C, 0x00, 0x84, 0xFF, 0xFF, 0xFF, 0xFF});
  // SA 0: SPN 110 FMI 16 OC 2; SA 11: no active code.
  feed(0x18FECA00, {0x04, 0xFF, 0x6E, 0x00, 0x10, 0x02, 0xFF, 0xFF});
  // An all-zero code is how a DM1 says none is active, so source 11 appears nowhere in the output.
  feed(0x18FECA0B, {0x00, 0xFF, 0x00, 0x00, 0x00, 0x00, 0xFF, 0xFF});
  const std::string json = StateJson(s, dispatch.FramesDecoded(), codes);
  // All five frames count as decoded, the three transport frames among them; source 0 prints
  // before 61 though 61 came first.
  EXPECT_EQ(json.substr(json.find("\"frames\"")),
            "\"frames\":5,\"troubleCodes\":["
            "{\"source\":0,\"spn\":110,\"fmi\":16,\"cm\":0,\"oc\":2},"
            "{\"source\":61,\"spn\":3719,\"fmi\":16,\"cm\":0,\"oc\":1},"
            "{\"source\":61,\"spn\":3251,\"fmi\":0,\"cm\":1,\"oc\":4}]}");
  // Cutting off the troubleCodes part must leave exactly what StateJson prints without a tracker:
  // the codes only add a key at the end.
  EXPECT_EQ(json.substr(0, json.find(",\"troubleCodes\"")) + "}",
            StateJson(s, dispatch.FramesDecoded()))
      << "the keys before it as they were";
}

// --- The program itself -----------------------------------------------------

using decode_test::Quoted;
using decode_test::Result;
using decode_test::RunDecode;
using decode_test::WriteTemp;
using testing::ReadFile;

// Lets bytes such as 0x00 and values above 0x7F be written as a plain list of numbers.
std::string Bytes(std::initializer_list<int> bytes) {
  std::string s;
  for (int b : bytes) s += char(b);
  return s;
}

// One 20-byte record, the window the help text names; the next test checks it decodes to
// engineSpeedKrpm 2 with frameSeen 1.
const std::string kExample = Bytes({0x00, 0x00, 0x00, 0x00, 0x00, 0x67, 0x80, 0x04, 0x00, 0x00,
                                    0xFF, 0xFF, 0xFF, 0x80, 0x3E, 0xFF, 0xFF, 0xFF, 0x00, 0x5D});

// Counts newlines, so a last line without one is not counted.
int Lines(const std::string& s) {
  return int(std::count(s.begin(), s.end(), '\n'));
}

TEST(DecodeProgram, ExampleRecordFromAFile) {
  const Result r = RunDecode(Quoted(WriteTemp("example.bin", kExample)));
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(Lines(r.out), 1);
  EXPECT_NE(r.out.find("{\"engineSpeedKrpm\":2,"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find(",\"frameSeen\":1,"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find(",\"frames\":1,\"troubleCodes\":[]}\n"), std::string::npos) << r.out;
  EXPECT_EQ(r.err, "");
}

struct InputCase : NamedRow {
  const char* args;
};

// Both an absent file and "-" must read standard input.
const InputCase kStandardInput[] = {{"NoArgument", ""}, {"Dash", "-"}};

class DecodeStandardInput : public ::testing::TestWithParam<InputCase> {};

TEST_P(DecodeStandardInput, SameAsFromAFile) {
  const Result fromStdin = RunDecode(GetParam().args, kExample);
  const Result fromFile = RunDecode(Quoted(WriteTemp("example.bin", kExample)));
  EXPECT_EQ(fromStdin.status, 0);
  EXPECT_EQ(fromStdin.out, fromFile.out);
}

INSTANTIATE_TEST_SUITE_P(Decode, DecodeStandardInput, ::testing::ValuesIn(kStandardInput),
                         RowName());

TEST(DecodeProgram, EachPrintsALinePerDecodedWindow) {
  const std::string capture = ReadFile(DASHVELL_SAMPLE_CAPTURE);
  const Result once = RunDecode("-", capture);
  const Result each = RunDecode("--each -", capture);
  EXPECT_EQ(each.status, 0);
  const size_t framesAt = once.out.rfind("\"frames\":");
  ASSERT_NE(framesAt, std::string::npos);
  // 9 is the length of "frames" with its quotes and colon, so atoi starts at the number.
  const int frames = std::atoi(once.out.c_str() + framesAt + 9);
  EXPECT_EQ(frames, 17);  // one per record of the capture
  EXPECT_EQ(Lines(each.out), frames);
  // The capture ends with voltage replies, after the last window.
  EXPECT_NE(each.out.find("\"frames\":1,\"troubleCodes\":[]}\n"), std::string::npos);
  // Every --each line is printed before the voltage replies at the end, so they show a count of 0,
  // while the single final line shows the replies counted.
  EXPECT_NE(each.out.rfind("\"adcReplyCount\":0,"), std::string::npos);
  EXPECT_EQ(once.out.find("\"adcReplyCount\":0,"), std::string::npos);
}

// Text that holds no passing window prints nothing under --each, still with status 0.
TEST(DecodeProgram, EachWithoutFramesPrintsNothing) {
  const Result r = RunDecode("--each", "OK\r\n");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "");
}

// With no bytes at all the one line is a fresh state, zero frames and an empty tracker.
TEST(DecodeProgram, EmptyInputPrintsTheStartingState) {
  const Result r = RunDecode("-");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, StateJson(VehicleState{}, 0, TroubleCodeTracker{}) + "\n");
}

struct FailureCase : NamedRow {
  std::string args;
  int status;
  const char* inError;  // text the one error line must contain
};

// Rows with status 1 fail on reading the input, rows with status 2 on the command line.
const FailureCase kFailures[] = {
    {"MissingFile", "'/nonexistent/capture.bin'", 1, "/nonexistent/capture.bin: No such file"},
    {"Directory", "'/'", 1, "/: Is a directory"},
    {"UnknownOption", "--every", 2, "unknown option --every"},
    {"TwoFiles", "a b", 2, "only one input file"},
};

class DecodeFailure : public ::testing::TestWithParam<FailureCase> {};

TEST_P(DecodeFailure, ReportedOnStandardErrorOnly) {
  const FailureCase& c = GetParam();
  const Result r = RunDecode(c.args, kExample);
  EXPECT_EQ(r.status, c.status);
  EXPECT_EQ(r.out, "");
  EXPECT_NE(r.err.find(c.inError), std::string::npos) << r.err;
  // Only read failures are held to a single line; a usage error adds the short usage text after
  // its problem.
  if (c.status == 1) {
    EXPECT_EQ(Lines(r.err), 1) << r.err;
  }
}

INSTANTIATE_TEST_SUITE_P(Decode, DecodeFailure, ::testing::ValuesIn(kFailures), RowName());

TEST(DecodeProgram, HelpDescribesTheOutput) {
  const Result r = RunDecode("--help");
  EXPECT_EQ(r.status, 0);
  for (const char* word :
       {"--each", "standard input", "frames", "12.300000190734863", "troubleCodes", "fmi"}) {
    EXPECT_NE(r.out.find(word), std::string::npos) << word;
  }
}

// Values show as floats widened to double, such as 1.5000001192092896; the codes are the engine's
// single-frame DM1 followed by the transmission's three from its BAM.
TEST(DecodeProgram, SampleCaptureDecodes) {
  const Result r = RunDecode(Quoted(DASHVELL_SAMPLE_CAPTURE));
  EXPECT_EQ(r.status, 0);
  for (const char* field :
       {"\"engineSpeedKrpm\":1.5000001192092896,", "\"vehicleSpeedMph\":54.867698669433594,",
        "\"coolantTempF\":185,", "\"transOilTempF\":176,", "\"engineHours\":500,",
        "\"totalDistanceMiles\":155343.18416245168,", "\"canVolts\":14,",
        "\"engineRedLamp\":0,\"engineAmberLamp\":1,\"transRedLamp\":1,\"transAmberLamp\":0,",
        "\"cruiseActive\":1,", "\"hoursSeen\":1,", "\"adcVolts\":12.600000381469727,",
        "\"adcReplyCount\":2,\"adcReplySeen\":1,",
        // The engine's single-frame DM1 and the transmission's BAM.
        "\"troubleCodes\":[{\"source\":0,\"spn\":110,\"fmi\":3,\"cm\":0,\"oc\":1},"
        "{\"source\":3,\"spn\":124,\"fmi\":14,\"cm\":0,\"oc\":1},"
        "{\"source\":3,\"spn\":680,\"fmi\":0,\"cm\":0,\"oc\":14},"
        "{\"source\":3,\"spn\":191,\"fmi\":8,\"cm\":0,\"oc\":2}]}"}) {
    EXPECT_NE(r.out.find(field), std::string::npos) << field << " in " << r.out;
  }
}

}  // namespace
}  // namespace dashvell
