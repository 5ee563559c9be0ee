// The self-test generator: one draw per step from its fixed pseudo-random
// sequence, the ends of every range, the flags' toggling and switching off.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "dash/SelfTest.h"
#include "tests/support/CommandsRig.h"
#include "tests/support/NamedRows.h"
#include "tests/support/StateFields.h"

namespace dashvell {
namespace {

using testing::TransmittedText;

// Deriving from CommandsRig constructs the rig first, so its state and commands exist before
// selfTest is bound to them.
struct SelfTestFixture : testing::CommandsRig {
  SelfTest selfTest{state, commands};
};

TEST(SelfTestStep, TakesOneDrawPerStepFromTheRuntimeSequence) {
  SelfTestFixture f;
  // These are the draws the generator is expected to return, in order, each scaled by 32767. For
  // draw 41, fuel is 100 × 41/32767 ≈ 0.125 % and speed is 160 × 41/32767 ≈ 0.2 mph.
  for (int n : {41, 18467, 6334, 26500}) {
    f.selfTest.RunSelfTestStep();
    // The match is exact, so the expected value is built the same way: a double quotient narrowed
    // to float.
    EXPECT_EQ(f.state.fuelLevelPct, float(100 * (n / 32767.0))) << n;
    // Every value of a step comes from the same draw.
    EXPECT_EQ(f.state.acceleratorPct, f.state.fuelLevelPct);
    EXPECT_EQ(f.state.vehicleSpeedMph, float(160 * (n / 32767.0))) << n;
  }
}

// value reads one field of a state. atZero and atMax are that field's expected values after draw 0
// and after draw CrtRand::kMax. The leading string names the instance through RowName().
struct RangeCase : NamedRow {
  std::function<double(const VehicleState&)> value;
  double atZero;
  double atMax;
};

class SelfTestRange : public ::testing::TestWithParam<RangeCase> {};

// One state serves both draws, so the kMax draw overwrites every value that draw 0 set.
// EXPECT_FLOAT_EQ allows a few units in the last place, so decimal ends such as 621372.1 need not
// be hit exactly.
TEST_P(SelfTestRange, DrawZeroGivesTheMinimumAndDrawMaxTheMaximum) {
  VehicleState state;
  ApplySelfTestDraw(state, 0);
  EXPECT_FLOAT_EQ(float(GetParam().value(state)), float(GetParam().atZero));
  ApplySelfTestDraw(state, CrtRand::kMax);
  EXPECT_FLOAT_EQ(float(GetParam().value(state)), float(GetParam().atMax));
}

INSTANTIATE_TEST_SUITE_P(
    Values, SelfTestRange,
    ::testing::Values(
        RangeCase{"Speed", [](const VehicleState& s) { return s.vehicleSpeedMph; }, 0, 160},
        RangeCase{"EngineSpeed", [](const VehicleState& s) { return s.engineSpeedKrpm; }, 0, 8},
        RangeCase{"OilPressure", [](const VehicleState& s) { return s.oilPressurePsi; }, 0, 150},
        RangeCase{"Coolant", [](const VehicleState& s) { return s.coolantTempF; }, -40, 260},
        RangeCase{"Voltmeter", [](const VehicleState& s) { return s.voltmeterVolts; }, 6, 30},
        RangeCase{"FuelLevel", [](const VehicleState& s) { return s.fuelLevelPct; }, 0, 100},
        RangeCase{"TripDistance", [](const VehicleState& s) { return s.tripDistanceMiles; }, 0,
                  621372.1},
        RangeCase{"TotalDistance", [](const VehicleState& s) { return s.totalDistanceMiles; }, 0,
                  621372.1},
        RangeCase{"TransOil", [](const VehicleState& s) { return s.transOilTempF; }, -459.4,
                  2172.2},
        RangeCase{"Boost", [](const VehicleState& s) { return s.boostPsi; }, 0, 72.5},
        RangeCase{"FuelEconomy", [](const VehicleState& s) { return s.fuelEconomyMpg; }, 0, 295.1},
        RangeCase{"FuelRate", [](const VehicleState& s) { return s.fuelRateGph; }, 0, 849.93},
        RangeCase{"Accelerator", [](const VehicleState& s) { return s.acceleratorPct; }, 0, 100},
        RangeCase{"EngineLoad", [](const VehicleState& s) { return s.engineLoadPct; }, 0, 125},
        RangeCase{"InletAir", [](const VehicleState& s) { return s.inletAirTempF; }, -40, 410},
        RangeCase{"EngineHours", [](const VehicleState& s) { return s.engineHours; }, 0, 999999.9}),
    RowName());

// Unlike the range suite, this test demands the exact float at draw 0, so the minimum temperatures
// must come out with no rounding error.
TEST(SelfTestStep, DrawZeroHitsTheClearedTemperaturesExactly) {
  VehicleState state;
  ApplySelfTestDraw(state, 0);
  EXPECT_EQ(state.coolantTempF, -40.0f);
  EXPECT_EQ(state.inletAirTempF, -40.0f);
  EXPECT_EQ(state.transOilTempF, -459.4f);
}

// 1.8 enters as the single-precision constant 1.7999999523...: for draw 1
// both temperatures come out another float than the double 1.8 gives.
TEST(SelfTestStep, DegreesFahrenheitWithTheSinglePrecisionFactor) {
  VehicleState state;
  ApplySelfTestDraw(state, 1);
  EXPECT_EQ(state.transOilTempF, -459.31967163085938f);
  EXPECT_EQ(state.inletAirTempF, -39.986263275146484f);
  // r is draw 1 scaled the way the step scales it. The two lines below redo each temperature with
  // a double factor to show it lands on another float.
  const double r = 1 / 32767.0;
  EXPECT_NE(state.transOilTempF, float((1462 * r - 273) * 1.8 + 32));
  EXPECT_NE(state.inletAirTempF, float((250 * r - 40) * 1.8 + 32));
}

TEST(SelfTestStep, TogglesEveryIndicatorFlagAndLeavesTheMeasuredVoltsAndTrip) {
  VehicleState state;
  state.engineRedLamp = 1;  // flags that were on start from that state
  state.cruiseActive = 1;
  state.canVolts = 27.5f;
  state.adcVolts = 13.25f;
  state.tripMiles = 4.5f;
  // Member pointers let one loop check all eight indicator flags.
  int32_t VehicleState::*flags[] = {&VehicleState::engineRedLamp, &VehicleState::engineAmberLamp,
                                    &VehicleState::transRedLamp,  &VehicleState::transAmberLamp,
                                    &VehicleState::brakeRedLamp,  &VehicleState::brakeAmberLamp,
                                    &VehicleState::waterInFuel,   &VehicleState::cruiseActive};
  const VehicleState before = state;
  // The draw value plays no part in the flags. Step 1 flips each one (1 − before), and step 2
  // flips it back, so engineRedLamp and cruiseActive go 1, 0, 1 and the others 0, 1, 0.
  for (int step = 1; step <= 2; ++step) {
    ApplySelfTestDraw(state, 1234);
    for (auto flag : flags) {
      const int32_t expected = step == 1 ? 1 - before.*flag : before.*flag;
      EXPECT_EQ(state.*flag, expected) << "step " << step;
    }
  }
  // Neither draw touches the measured voltages or the trip count.
  EXPECT_EQ(state.canVolts, 27.5f);
  EXPECT_EQ(state.adcVolts, 13.25f);
  EXPECT_EQ(state.tripMiles, 4.5f);
}

// Switching on only sets selfTest to 1; measured values stay until a step runs, and nothing is
// written to the serial port.
TEST(ToggleSelfTest, SwitchingOnChangesNothingElse) {
  SelfTestFixture f;
  f.state.vehicleSpeedMph = 50;
  f.state.adcVolts = 12;
  f.selfTest.ToggleSelfTest();
  EXPECT_EQ(f.state.selfTest, 1);
  EXPECT_EQ(f.state.vehicleSpeedMph, 50);
  EXPECT_EQ(f.state.adcVolts, 12);
  EXPECT_TRUE(f.serial.log().empty());
}

TEST(ToggleSelfTest, SwitchingOffClearsAndAsksForEngineHours) {
  // Runs once with the port open and once closed. The engine-hours request goes out only when
  // portOpen is 1.
  for (int32_t portOpen : {1, 0}) {
    SelfTestFixture f;
    f.state.portOpen = portOpen;
    f.selfTest.ToggleSelfTest();
    // One step first, so the fields hold drawn, non-zero values when the test is switched off.
    f.selfTest.RunSelfTestStep();
    // Set after the step, so the check below shows adcVolts and waterInFuel cleared while
    // tripMiles keeps its value.
    testing::SetFields(f.state, {{"adcVolts", 12}, {"tripMiles", 3.5}, {"waterInFuel", 1}});

    f.selfTest.ToggleSelfTest();

    // Cleared coolant reads −40, the same value draw 0 gives.
    testing::ExpectFields(f.state, {{"selfTest", 0},
                                    {"waterInFuel", 0},
                                    {"vehicleSpeedMph", 0},
                                    {"coolantTempF", -40},
                                    {"cruiseActive", 0},
                                    {"adcVolts", 0},
                                    {"tripMiles", 3.5}});
    EXPECT_EQ(TransmittedText(f.serial), portOpen ? "AT EH\r\n" : "") << "portOpen " << portOpen;
  }
}

}  // namespace
}  // namespace dashvell
