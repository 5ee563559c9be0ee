#include <gtest/gtest.h>

#include <string>

#include "core/VehicleState.h"
#include "core/VehicleStateFields.h"
#include "core/tests/StateFields.h"
#include "tests/support/NamedRows.h"

namespace dashvell {
namespace {

TEST(ClearVehicleState, RestoresClearedValuesAndKeepsWhatItMustKeep) {
  VehicleState s;
  s.coolantTempF = 190;
  s.transOilTempF = 170;
  s.inletAirTempF = 90;
  s.engineRedLamp = 1;
  s.frameSeen = 1;
  s.hoursSeen = 1;
  s.adcVolts = 12.5f;
  s.voltmeterVolts = 12.5f;
  s.tripMiles = 3.5f;
  s.adcReplyCount = 2;
  s.portOpen = 1;
  ClearVehicleState(s);
  EXPECT_EQ(s.coolantTempF, -40.0f);
  EXPECT_EQ(double(s.transOilTempF), -459.3999938964844);
  EXPECT_EQ(s.inletAirTempF, 0.0f);
  EXPECT_EQ(s.engineRedLamp, 0);
  EXPECT_EQ(s.frameSeen, 0);
  EXPECT_EQ(s.hoursSeen, 0);
  EXPECT_EQ(s.adcVolts, 12.5f);
  EXPECT_EQ(s.voltmeterVolts, 12.5f);
  EXPECT_EQ(s.tripMiles, 3.5f);
  EXPECT_EQ(s.adcReplyCount, 2);
  EXPECT_EQ(s.portOpen, 1);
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
