// The panel takes a wrapper only where the panel map has an instrument of the
// wrapper's kind under that id, and is complete once every one has its own.
#include <gtest/gtest.h>

#include <functional>

#include "dash/DashPanel.h"
#include "tests/support/NamedRows.h"

namespace dashvell {
namespace {

// place makes one Place call on a fresh panel and returns its result; placed is the result
// expected.
struct PlaceCase : NamedRow {
  std::function<bool(DashPanel&)> place;
  bool placed;
};

class PanelPlace : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(PanelPlace, OnlyAnInstrumentOfTheWrappersKind) {
  DashPanel panel;
  EXPECT_EQ(GetParam().place(panel), GetParam().placed);
}

// One shared instance of each wrapper kind, whose address Place is given under every id these
// tests use.
const CiAngularGaugeX kGauge;
const CiAnalogDisplayX kDisplay;
const CiOdometerX kOdometer;
const CiLedRectangleX kLamp;

// Each kind is tried under an id of its own kind and under one of another kind. 1004 (tachometer),
// 1021 (rpm readout), 1019 (trip odometer) and 1039 (brakes amber lamp) are accepted. 1011 (a
// display), 1004 for a display, 1037 (the trip caption) and 1003 (the exit button) are refused.
INSTANTIATE_TEST_SUITE_P(
    Wrappers, PanelPlace,
    ::testing::Values(
        PlaceCase{"GaugeAtTheTachometer", [](DashPanel& p) { return p.Place(1004, &kGauge); },
                  true},
        PlaceCase{"GaugeAtADisplay", [](DashPanel& p) { return p.Place(1011, &kGauge); }, false},
        PlaceCase{"DisplayAtTheRpmReadout", [](DashPanel& p) { return p.Place(1021, &kDisplay); },
                  true},
        PlaceCase{"DisplayAtTheTachometer", [](DashPanel& p) { return p.Place(1004, &kDisplay); },
                  false},
        PlaceCase{"OdometerAtTheTrip", [](DashPanel& p) { return p.Place(1019, &kOdometer); },
                  true},
        PlaceCase{"OdometerAtItsCaption", [](DashPanel& p) { return p.Place(1037, &kOdometer); },
                  false},
        PlaceCase{"LampAtBrakesAmber", [](DashPanel& p) { return p.Place(1039, &kLamp); }, true},
        PlaceCase{"LampAtTheExitButton", [](DashPanel& p) { return p.Place(1003, &kLamp); },
                  false}),
    RowName());

// Places six gauges, fifteen displays, two odometers and seven of the lamps, then checks that
// Complete turns true only once the last lamp has its wrapper.
TEST(PanelComplete, OnlyOnceEveryInstrumentHasItsWrapper) {
  DashPanel panel;
  for (int id : {1004, 1005, 1006, 1007, 1008, 1009}) ASSERT_TRUE(panel.Place(id, &kGauge));
  for (int id :
       {1011, 1012, 1013, 1014, 1015, 1016, 1017, 1018, 1021, 1022, 1026, 1027, 1034, 1040, 1041})
    ASSERT_TRUE(panel.Place(id, &kDisplay));
  for (int id : {1019, 1020}) ASSERT_TRUE(panel.Place(id, &kOdometer));
  for (int id : {1029, 1030, 1031, 1032, 1033, 1035, 1038}) ASSERT_TRUE(panel.Place(id, &kLamp));
  EXPECT_FALSE(panel.Complete()) << "brakes amber has no wrapper yet";
  ASSERT_TRUE(panel.Place(1039, &kLamp));
  EXPECT_TRUE(panel.Complete());
}

}  // namespace
}  // namespace dashvell
