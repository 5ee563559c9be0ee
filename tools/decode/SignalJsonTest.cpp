// The line dashvell-decode --signals prints for a decoded frame: the
// identifier's parts, the message, and each present signal as a number in
// its shortest round-trip text, or as "n/a" and "error"; the JSON strings
// escaped.
#include <gtest/gtest.h>

#include <vector>

#include "core/dbc/DbcReader.h"
#include "tests/support/NamedRows.h"
#include "tools/decode/SignalJson.h"

namespace dashvell {
namespace {

// 2566844672 is 0x98FEF100: CCVS1 (PGN 65265) from source 0; 2364540158 is
// 0x8CF004FE.
constexpr const char kDbc[] = R"(BO_ 2566844672 CCVS1: 8 Engine
 SG_ WheelBasedVehicleSpeed : 8|16@1+ (0.00390625,0) [0|250.996] "km/h" X
 SG_ ParkingBrakeSwitch : 2|2@1+ (1,0) [0|3] "" X
BO_ 2364540158 Mux: 8 Engine
 SG_ Page M : 0|8@1+ (1,0) [0|0] "" X
 SG_ Tenths m1 : 8|8@1+ (0.1,0) [0|0] "" X
 SG_ Half m2 : 8|8@1- (0.5,0) [0|0] "" X
 SG_ Level : 56|8@1+ (1,0) [0|0] "" X
)";

struct LineCase : NamedRow {
  uint64_t n;
  uint32_t canId;
  std::vector<uint8_t> data;
  const char* line;
};

const LineCase kLines[] = {
    // Speed 0x3840 = 14400 / 256 = 56.25 km/h; the brake switch bits 3 and
    // 4 of byte 1 are 11 (0xFF): not available.
    {"SpeedAndNotAvailable",
     1,
     0x18FEF100,
     {0xFF, 0x40, 0x38, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
     R"({"n":1,"id":"18FEF100","pgn":65265,"sa":0,"message":"CCVS1",)"
     R"("signals":{"WheelBasedVehicleSpeed":56.25,"ParkingBrakeSwitch":"n/a"}})"},
    // Matched by PGN from source 0x17 at priority 3: the frame's own
    // identifier, PGN and source. The switch's 10 is an error; speed
    // 0xFE00 is one too.
    {"ErrorsFromAnotherSource",
     42,
     0x0CFEF117,
     {0xFB, 0x00, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
     R"({"n":42,"id":"0CFEF117","pgn":65265,"sa":23,"message":"CCVS1",)"
     R"("signals":{"WheelBasedVehicleSpeed":"error","ParkingBrakeSwitch":"error"}})"},
    // Page 1: Tenths = 3 x 0.1, printed so that it reads back as that very
    // double; Half is not selected.
    {"MultiplexedOnlyWhenSelected",
     7,
     0x0CF004FE,
     {1, 3, 0, 0, 0, 0, 0, 9},
     R"({"n":7,"id":"0CF004FE","pgn":61444,"sa":254,"message":"Mux",)"
     R"("signals":{"Page":1,"Tenths":0.30000000000000004,"Level":9}})"},
    // Page 2: Half = 0xFB = -5 x 0.5.
    {"OtherPage",
     8,
     0x0CF004FE,
     {2, 0xFB, 0, 0, 0, 0, 0, 9},
     R"({"n":8,"id":"0CF004FE","pgn":61444,"sa":254,"message":"Mux",)"
     R"("signals":{"Page":2,"Half":-2.5,"Level":9}})"},
    // Two bytes: only the page and what lies within them.
    {"ShortFrame",
     9,
     0x0CF004FE,
     {1, 3},
     R"({"n":9,"id":"0CF004FE","pgn":61444,"sa":254,"message":"Mux",)"
     R"("signals":{"Page":1,"Tenths":0.30000000000000004}})"},
};

class SignalLine : public ::testing::TestWithParam<LineCase> {};

TEST_P(SignalLine, AsDecodeWillPrintIt) {
  const LineCase& c = GetParam();
  dbc::Database db;
  dbc::LoadDbcText(db, kDbc, "test.dbc");
  ASSERT_TRUE(db.Warnings().empty());
  const dbc::Match match = db.Find(c.canId);
  ASSERT_TRUE(match);
  EXPECT_EQ(SignalJson(c.n, c.canId, *match.message, c.data), c.line);
}

INSTANTIATE_TEST_SUITE_P(SignalJson, SignalLine, ::testing::ValuesIn(kLines), RowName());

struct StringCase : NamedRow {
  const char* text;
  const char* json;
};

const StringCase kStrings[] = {
    {"Plain", "Speed", R"("Speed")"},
    {"Quote", "a \"b\"", R"("a \"b\"")"},
    {"Backslash", "C:\\dbc", R"("C:\\dbc")"},
    {"LineEnds", "a\r\nb\tc", R"("a\r\nb\tc")"},
    {"ControlCharacter", "\x01", R"("\u0001")"},
    {"Utf8AsItIs",
     "20 \xC2\xB0"
     "C",
     "\"20 \xC2\xB0"
     "C\""},
};

class JsonString : public ::testing::TestWithParam<StringCase> {};

TEST_P(JsonString, Escaped) {
  std::string out;
  AppendJsonString(out, GetParam().text);
  EXPECT_EQ(out, GetParam().json);
}

INSTANTIATE_TEST_SUITE_P(SignalJson, JsonString, ::testing::ValuesIn(kStrings), RowName());

}  // namespace
}  // namespace dashvell
