#include <gtest/gtest.h>

#include <string>

#include "core/VehicleState.h"
#include "core/VehicleStateFields.h"
#include "tests/support/NamedRows.h"
#include "tests/support/StateFields.h"

namespace dashvell {
namespace {

// Every field set away from its cleared value, then cleared: the decoded
// values, the indicator flags, frameSeen and hoursSeen go back to their
// cleared values; the gateway's voltage, the voltmeter, the dashboard's trip,
// the reply bookkeeping and every mode stay.
TEST(ClearVehicleState, ClearsEveryDecodedFieldAndKeepsEveryOther) {
  VehicleState s;
  testing::SetFields(s, {{"engineSpeedKrpm", 1.5},
                         {"vehicleSpeedMph", 62.5},
                         {"oilPressurePsi", 41},
                         {"coolantTempF", 190},
                         {"fuelLevelPct", 75},
                         {"transOilTempF", 170},
                         {"boostPsi", 20.5},
                         {"fuelEconomyMpg", 6.5},
                         {"fuelRateGph", 12.25},
                         {"acceleratorPct", 33},
                         {"engineLoadPct", 45},
                         {"inletAirTempF", 90},
                         {"engineHours", 4321.5},
                         {"tripDistanceMiles", 1234.5},
                         {"totalDistanceMiles", 98765.25},
                         {"canVolts", 13.75},
                         {"adcVolts", 12.5},
                         {"voltmeterVolts", 13.25},
                         {"tripMiles", 3.5},
                         {"engineRedLamp", 1},
                         {"engineAmberLamp", 1},
                         {"transRedLamp", 1},
                         {"transAmberLamp", 1},
                         {"brakeRedLamp", 1},
                         {"brakeAmberLamp", 1},
                         {"waterInFuel", 1},
                         {"cruiseActive", 1},
                         {"frameSeen", 1},
                         {"hoursSeen", 1},
                         {"adcReplyCount", 2},
                         {"adcReplySeen", 1},
                         {"portOpen", 1},
                         {"voltFromCan", 1},
                         {"settingsDirty", 1},
                         {"selfTest", 1},
                         {"tripResetRequest", 1},
                         {"linkLost", 1}});
  s.portName = "COM7";

  ClearVehicleState(s);

  // Cleared: coolant and transmission oil to what J1939 raw 0 decodes to in
  // degrees F, inlet air to 0 (not -40), every other value and flag to 0.
  EXPECT_EQ(s.engineSpeedKrpm, 0.0f);
  EXPECT_EQ(s.vehicleSpeedMph, 0.0f);
  EXPECT_EQ(s.oilPressurePsi, 0.0f);
  EXPECT_EQ(s.coolantTempF, -40.0f);
  EXPECT_EQ(s.fuelLevelPct, 0.0f);
  EXPECT_EQ(double(s.transOilTempF), -459.3999938964844);
  EXPECT_EQ(s.boostPsi, 0.0f);
  EXPECT_EQ(s.fuelEconomyMpg, 0.0f);
  EXPECT_EQ(s.fuelRateGph, 0.0f);
  EXPECT_EQ(s.acceleratorPct, 0.0f);
  EXPECT_EQ(s.engineLoadPct, 0.0f);
  EXPECT_EQ(s.inletAirTempF, 0.0f);
  EXPECT_EQ(s.engineHours, 0.0f);
  EXPECT_EQ(s.tripDistanceMiles, 0.0);
  EXPECT_EQ(s.totalDistanceMiles, 0.0);
  EXPECT_EQ(s.canVolts, 0.0f);
  EXPECT_EQ(s.engineRedLamp, 0);
  EXPECT_EQ(s.engineAmberLamp, 0);
  EXPECT_EQ(s.transRedLamp, 0);
  EXPECT_EQ(s.transAmberLamp, 0);
  EXPECT_EQ(s.brakeRedLamp, 0);
  EXPECT_EQ(s.brakeAmberLamp, 0);
  EXPECT_EQ(s.waterInFuel, 0);
  EXPECT_EQ(s.cruiseActive, 0);
  EXPECT_EQ(s.frameSeen, 0);
  EXPECT_EQ(s.hoursSeen, 0);

  // Kept as they were.
  EXPECT_EQ(s.adcVolts, 12.5f);
  EXPECT_EQ(s.voltmeterVolts, 13.25f);
  EXPECT_EQ(s.tripMiles, 3.5f);
  EXPECT_EQ(s.adcReplyCount, 2);
  EXPECT_EQ(s.adcReplySeen, 1);
  EXPECT_EQ(s.portName, "COM7");
  EXPECT_EQ(s.portOpen, 1);
  EXPECT_EQ(s.voltFromCan, 1);
  EXPECT_EQ(s.settingsDirty, 1);
  EXPECT_EQ(s.selfTest, 1);
  EXPECT_EQ(s.tripResetRequest, 1);
  EXPECT_EQ(s.linkLost, 1);
}

// The field table in its order, which is also dashvell-decode's JSON order.
TEST(StateFields, EveryFieldOnce) {
  std::string names;
  for (const StateField& f : StateFields()) names += std::string(names.empty() ? "" : " ") + f.name;
  EXPECT_EQ(names,
            "engineSpeedKrpm vehicleSpeedMph oilPressurePsi coolantTempF fuelLevelPct "
            "transOilTempF boostPsi fuelEconomyMpg fuelRateGph acceleratorPct engineLoadPct "
            "inletAirTempF engineHours tripDistanceMiles totalDistanceMiles canVolts "
            "engineRedLamp engineAmberLamp transRedLamp transAmberLamp brakeRedLamp "
            "brakeAmberLamp waterInFuel cruiseActive frameSeen hoursSeen adcVolts adcReplyCount "
            "adcReplySeen voltmeterVolts tripMiles portName portOpen voltFromCan settingsDirty "
            "selfTest tripResetRequest linkLost");
}

// Every field away from its start value: any write of a reset shows.
VehicleState Disturbed() {
  VehicleState s;
  for (const StateField& f : StateFields()) f.Set(s, 1);
  s.portName = "COM7";
  return s;
}

constexpr const char* kClearedByClearVehicleState =
    "engineSpeedKrpm vehicleSpeedMph oilPressurePsi coolantTempF fuelLevelPct transOilTempF "
    "boostPsi fuelEconomyMpg fuelRateGph acceleratorPct engineLoadPct inletAirTempF engineHours "
    "tripDistanceMiles totalDistanceMiles canVolts engineRedLamp engineAmberLamp transRedLamp "
    "transAmberLamp brakeRedLamp brakeAmberLamp waterInFuel cruiseActive frameSeen hoursSeen";

struct ResetCase : NamedRow {
  void (*reset)(VehicleState&);
  std::string changed;  // in the field table's order
};

const ResetCase kResets[] = {
    {"ClearVehicleState", ClearVehicleState, kClearedByClearVehicleState},
    {"ForgetGatewayVoltage", ForgetGatewayVoltage, "adcVolts"},
    {"DropStaleGatewayVoltage", DropStaleGatewayVoltage, "adcVolts adcReplyCount"},
    {"ResetVoltageReplies", ResetVoltageReplies, "adcVolts adcReplyCount adcReplySeen"},
    {"ResetForStartUp", ResetForStartUp,
     std::string(kClearedByClearVehicleState) +
         " adcVolts adcReplyCount adcReplySeen tripMiles selfTest linkLost"},
};

class Reset : public ::testing::TestWithParam<ResetCase> {};

// Each reset writes exactly its fields, and writes what a new state holds:
// 0, and -40 and -459.4 for the two temperatures.
TEST_P(Reset, WritesOnlyItsFieldsBackToTheirStart) {
  const VehicleState before = Disturbed();
  VehicleState s = before;
  GetParam().reset(s);
  EXPECT_EQ(testing::ChangedFields(before, s), GetParam().changed);
  const VehicleState fresh;
  for (const StateField& f : StateFields()) {
    EXPECT_TRUE(f.Equal(s, before) || f.Equal(s, fresh)) << f.name;
  }
}

INSTANTIATE_TEST_SUITE_P(VehicleState, Reset, ::testing::ValuesIn(kResets), RowName());

}  // namespace
}  // namespace dashvell
