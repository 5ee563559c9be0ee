// The Live Data table's texts: a message's PGN, source, data, age and rate,
// and a signal's value, raw bits, SPN and value text, each written out by
// hand from the bytes beside it.
#include <gtest/gtest.h>

#include <numeric>
#include <string>
#include <vector>

#include "core/dbc/DbcReader.h"
#include "core/dbc/SignalDecoding.h"
#include "core/live/LiveText.h"
#include "tests/support/NamedRows.h"

namespace dashvell::live {
namespace {

TEST(LiveText, MessageCells) {
  Record r;
  r.pgn = 61444;
  r.source = 0;
  r.count = 12;
  r.lastMs = 1000;
  r.windowStartMs = 1000;
  r.windowCount = 1;
  r.closedRate = 0.3;
  r.data = {0xF0, 0xFF, 0x7D, 0xE0, 0x2E};
  EXPECT_EQ(RecordCell(r, kPgnColumn, 3500), "61444 (0xF004)");
  EXPECT_EQ(RecordCell(r, kSourceColumn, 3500), "0 Engine #1");
  EXPECT_EQ(RecordCell(r, kCountColumn, 3500), "12");
  EXPECT_EQ(RecordCell(r, kAgeColumn, 3500), "2.5 s");
  EXPECT_EQ(RecordCell(r, kRateColumn, 3500), "0.3")
      << "the open window's one message in 2.5 s is more than the last window's rate";
  EXPECT_EQ(RecordCell(r, kValueColumn, 3500), "F0 FF 7D E0 2E");
  EXPECT_EQ(RecordCell(r, kUnitColumn, 3500), "") << "a signal's column";

  r.pgn = 0;
  r.source = 200;
  EXPECT_EQ(RecordCell(r, kPgnColumn, 0), "0 (0x0000)");
  EXPECT_EQ(RecordCell(r, kSourceColumn, 0), "200") << "no name in the table";
}

TEST(LiveText, LongDataIsCutWithItsSize) {
  std::vector<uint8_t> bytes(40);
  std::iota(bytes.begin(), bytes.end(), uint8_t(0));
  EXPECT_EQ(HexBytes(bytes, 3), "00 01 02 ... (40 bytes)");
  EXPECT_EQ(HexBytes(std::span(bytes).first(3), 3), "00 01 02");
  EXPECT_EQ(HexBytes({}), "");
}

// 2364540158 is 0x8CF004FE.
constexpr const char kDbc[] = R"(BO_ 2364540158 Test: 8 Engine
 SG_ Speed : 0|16@1+ (0.125,0) [0|8031.875] "rpm" X
 SG_ Offset : 16|8@1- (1,-40) [0|0] "degC" X
 SG_ Gear : 24|4@1+ (1,0) [0|15] "" X
 SG_ Float : 32|32@1+ (1,0) [0|0] "" X
CM_ SG_ 2364540158 Speed "Engine speed as we see it";
BA_DEF_ SG_ "SPN" INT 0 524287;
BA_ "SPN" SG_ 2364540158 Speed 190;
VAL_ 2364540158 Gear 14 "error" 15 "not available" 1 "first";
SIG_VALTYPE_ 2364540158 Float : 1;
)";

struct SignalCase : NamedRow {
  std::vector<uint8_t> data;
  const char* signal;
  std::vector<std::string> cells;  // value, unit, raw, SPN, value text, comment
};

const SignalCase kSignals[] = {
    // 0x2EE0 = 12000 x 0.125.
    {"Scaled",
     {0xE0, 0x2E, 0, 0, 0, 0, 0, 0},
     "Speed",
     {"1500", "rpm", "12000", "190", "", "Engine speed as we see it"}},
    // Top byte 0xFF: J1939's not available; 0xFE an error.
    {"NotAvailable",
     {0x00, 0xFF, 0, 0, 0, 0, 0, 0},
     "Speed",
     {"n/a", "rpm", "65280", "190", "", "Engine speed as we see it"}},
    {"Error",
     {0x00, 0xFE, 0, 0, 0, 0, 0, 0},
     "Speed",
     {"error", "rpm", "65024", "190", "", "Engine speed as we see it"}},
    // 0xFB is -5 signed: -5 - 40.
    {"SignedRawSignExtended",
     {0, 0, 0xFB, 0, 0, 0, 0, 0},
     "Offset",
     {"-45", "degC", "-5", "", "", ""}},
    {"ValueText", {0, 0, 0, 0x01, 0, 0, 0, 0}, "Gear", {"1", "", "1", "", "first", ""}},
    // Four bits all ones: not available, with the table's own text beside.
    {"ReservedWithItsText",
     {0, 0, 0, 0x0F, 0, 0, 0, 0},
     "Gear",
     {"n/a", "", "15", "", "not available", ""}},
    // 0x41480000 is the float 12.5; its raw bits shown in hexadecimal.
    {"FloatRawInHex",
     {0, 0, 0, 0, 0x00, 0x00, 0x48, 0x41},
     "Float",
     {"12.5", "", "0x41480000", "", "", ""}},
};

class SignalCells : public ::testing::TestWithParam<SignalCase> {};

TEST_P(SignalCells, AsTheRowShowsThem) {
  dbc::Database db;
  dbc::LoadDbcText(db, kDbc, "test.dbc");
  ASSERT_TRUE(db.Warnings().empty()) << db.Warnings()[0].ToString();
  const dbc::Message& m = db.Messages()[0];
  const dbc::Signal* signal = nullptr;
  for (const dbc::Signal& s : m.signals) {
    if (s.name == GetParam().signal) signal = &s;
  }
  ASSERT_NE(signal, nullptr);
  const dbc::DecodedSignal d = dbc::Evaluate(*signal, GetParam().data);
  EXPECT_EQ(SignalCell(d, kNameColumn), GetParam().signal);
  std::vector<std::string> cells;
  for (int c : {kValueColumn, kUnitColumn, kRawColumn, kSpnColumn, kTextColumn, kCommentColumn})
    cells.push_back(SignalCell(d, c));
  EXPECT_EQ(cells, GetParam().cells);
  EXPECT_EQ(SignalCell(d, kPgnColumn), "") << "a message's column";
}

INSTANTIATE_TEST_SUITE_P(LiveText, SignalCells, ::testing::ValuesIn(kSignals), RowName());

}  // namespace
}  // namespace dashvell::live
