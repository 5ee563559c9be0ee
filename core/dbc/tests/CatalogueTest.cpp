// The catalogue as a database: frames of the groups the panel decodes give
// their values through the same decoder as a DBC file, in the catalogue's
// metric units, each expected value worked out by hand from J1939-71's
// layout; every group the catalogue knows has its acronym and name.
#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "core/dbc/Catalogue.h"
#include "core/dbc/SignalDecoding.h"
#include "core/j1939/ParameterGroups.h"
#include "tests/support/NamedRows.h"

namespace dashvell::dbc {
namespace {

using dashvell::PrintTo;  // names the rows in gtest's printouts

struct CatalogueCase : NamedRow {
  uint32_t canId;
  std::vector<uint8_t> data;
  const char* message;
  const char* signal;  // its name, or nullptr where the catalogue names no SPN
  uint32_t spn;
  double value;
  const char* unit;
  const char* text;
};

const CatalogueCase kCases[] = {
    // CCVS from the engine: bytes 2 and 3 = 0x3840 = 14400 x 1/256 km/h;
    // byte 4's bits 1 and 2 = 01 (0xFD), cruise control on.
    {"WheelBasedVehicleSpeed",
     0x18FEF100,
     {0xFF, 0x40, 0x38, 0xFD, 0xFF, 0xFF, 0xFF, 0xFF},
     "CCVS",
     "WheelBasedVehicleSpeed",
     84,
     56.25,
     "km/h",
     ""},
    {"CruiseControlActive",
     0x18FEF100,
     {0xFF, 0x40, 0x38, 0xFD, 0xFF, 0xFF, 0xFF, 0xFF},
     "CCVS",
     "CruiseControlActive",
     595,
     1,
     "",
     "on"},
    // EEC1 at priority 3: bytes 4 and 5 = 0x2EE0 = 12000 x 0.125 rpm; byte 3
    // = 150 - 125 %.
    {"EngineSpeed",
     0x0CF00400,
     {0xFF, 0xFF, 0x96, 0xE0, 0x2E, 0xFF, 0xFF, 0xFF},
     "EEC1",
     "EngineSpeed",
     190,
     1500,
     "rpm",
     ""},
    {"ActualEngineTorque",
     0x0CF00400,
     {0xFF, 0xFF, 0x96, 0xE0, 0x2E, 0xFF, 0xFF, 0xFF},
     "EEC1",
     "ActualEnginePercentTorque",
     513,
     25,
     "%",
     ""},
    // ET1 from another source: byte 1 = 0x7D = 125 - 40 degC.
    {"EngineCoolantTemperature",
     0x18FEEE03,
     {0x7D, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
     "ET1",
     "EngineCoolantTemperature",
     110,
     85,
     "degC",
     ""},
    // VD: bytes 5 to 8 = 0x00030D40 = 200000 x 0.125 km.
    {"TotalVehicleDistance",
     0x18FEE000,
     {0xFF, 0xFF, 0xFF, 0xFF, 0x40, 0x0D, 0x03, 0x00},
     "VD",
     "TotalVehicleDistance",
     245,
     25000,
     "km",
     ""},
    // TRF1: bytes 5 and 6 = 0x2B20 = 11040 x 0.03125 - 273 degC.
    {"TransmissionOilTemperature",
     0x18FEF803,
     {0xFF, 0xFF, 0xFF, 0xFF, 0x20, 0x2B, 0xFF, 0xFF},
     "TRF1",
     "TransmissionOilTemperature",
     177,
     72,
     "degC",
     ""},
    // DM1: lamp byte 0x04, the amber warning lamp (bits 3 and 4) on.
    {"AmberWarningLamp",
     0x18FECA00,
     {0x04, 0xFF, 0x6E, 0x00, 0x03, 0x01, 0xFF, 0xFF},
     "DM1",
     "AmberWarningLampStatus",
     624,
     1,
     "",
     "on"},
    {"RedStopLamp",
     0x18FECA00,
     {0x04, 0xFF, 0x6E, 0x00, 0x03, 0x01, 0xFF, 0xFF},
     "DM1",
     "RedStopLampStatus",
     623,
     0,
     "",
     "off"},
};

class Catalogue : public ::testing::TestWithParam<CatalogueCase> {};

TEST_P(Catalogue, DecodesLikeADbcFile) {
  const CatalogueCase& c = GetParam();
  const Match match = CatalogueDatabase().Find(c.canId);
  ASSERT_TRUE(match);
  EXPECT_EQ(match.message->name, c.message);
  const Signal* s = nullptr;
  for (const Signal& candidate : match.message->signals) {
    if (candidate.spn == c.spn) s = &candidate;
  }
  ASSERT_NE(s, nullptr) << "no SPN " << c.spn;
  if (c.signal != nullptr) {
    EXPECT_EQ(s->name, c.signal);
  }
  EXPECT_EQ(s->unit, c.unit);
  ASSERT_TRUE(IsPresent(*match.message, *s, c.data));
  const DecodedSignal d = Evaluate(*s, c.data);
  EXPECT_EQ(d.state, ValueState::kValue);
  EXPECT_EQ(d.value, c.value);
  EXPECT_EQ(d.text, c.text);
}

INSTANTIATE_TEST_SUITE_P(Catalogue, Catalogue, ::testing::ValuesIn(kCases), RowName());

TEST(Catalogue, NotAvailableLikeADbcFile) {
  // CCVS with every byte 0xFF: the speed's top byte and the two-bit field.
  const Message* ccvs = CatalogueGroup(65265);
  ASSERT_NE(ccvs, nullptr);
  std::vector<ValueState> states;
  DecodeMessage(*ccvs, std::vector<uint8_t>(8, 0xFF),
                [&](const DecodedSignal& d) { states.push_back(d.state); });
  EXPECT_EQ(states, std::vector<ValueState>(2, ValueState::kNotAvailable));
}

TEST(Catalogue, EveryGroupWithItsAcronymAndName) {
  for (const j1939::ParameterGroup* g : j1939::kParameterGroups) {
    const Message* m = CatalogueGroup(g->pgn);
    ASSERT_NE(m, nullptr) << g->acronym;
    EXPECT_EQ(m->name, g->acronym);
    EXPECT_FALSE(m->comment.empty()) << g->acronym;
    EXPECT_TRUE(m->extended);
    for (const Signal& s : m->signals) EXPECT_TRUE(s.decodable) << s.name;
  }
  EXPECT_EQ(CatalogueDatabase().Messages().size(), std::size(j1939::kParameterGroups));
  EXPECT_TRUE(CatalogueDatabase().Warnings().empty());
  // Names as J1939 gives them.
  EXPECT_EQ(CatalogueGroup(65265)->comment, "Cruise Control/Vehicle Speed");
  EXPECT_EQ(CatalogueGroup(60416)->name, "TP.CM");
  EXPECT_EQ(CatalogueGroup(65226)->comment, "Active Diagnostic Trouble Codes");
  EXPECT_EQ(CatalogueGroup(12345), nullptr);
}

TEST(Catalogue, ThePanelsParametersAreThere) {
  // The 20 parameters and 10 status fields the catalogue describes.
  size_t signals = 0;
  for (const Message& m : CatalogueDatabase().Messages()) signals += m.signals.size();
  EXPECT_EQ(signals, 30u);
}

}  // namespace
}  // namespace dashvell::dbc
