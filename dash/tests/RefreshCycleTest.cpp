// The refresh pass: needle easing, lamp flashing and what one pass writes, in
// which order, against a panel of recording instruments.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "dash/RefreshCycle.h"
#include "dash/tests/DashFakes.h"
#include "tests/support/NamedRows.h"
#include "tests/support/StateFields.h"

namespace dashvell {
namespace {

using testing::FakePanel;
using testing::PanelWrite;

// Easing multiplies by the single-precision tenth widened to double, not by 0.1, so every expected
// value below is built from this constant to compare exactly.
constexpr double kTenth = double(0.1f);

// The dashboard's gauges and lamps by control id.
constexpr int kGaugeIds[] = {1004, 1005, 1006, 1007, 1008, 1009};
// Every lamp control gets one write on every pass, lit or not, so LampBinding checks all eight for
// each flag.
constexpr int kLampIds[] = {1029, 1030, 1031, 1032, 1033, 1035, 1038, 1039};

// gauge indexes cycle.easers() and id is the control it writes; field is the VehicleState member
// set to target; rest is where the pointer stands before the first pass.
struct EaseCase : NamedRow {
  std::size_t gauge;
  int id;
  float VehicleState::*field;
  float rest;
  float target;
};

class Easing : public ::testing::TestWithParam<EaseCase> {};

// Passes 1 to 10 after a change cover 1/10, 2/10, ... 10/10 of what remains,
// then the pointer stands on the target and is no longer written.
TEST_P(Easing, SteadyTargetIsReachedInTenPassesThenNotWrittenAgain) {
  const EaseCase& c = GetParam();
  VehicleState state;
  FakePanel fake;
  RefreshCycle cycle(state, fake.panel);
  // With the voltmeter's target equal to its rest it is never written, so only the tested gauge
  // shows writes; the Voltmeter case overrides this on the next line.
  state.voltmeterVolts = 6.0f;  // keep the voltmeter at rest unless it is the one tested
  state.*c.field = c.target;
  const int id = c.id;
  const double distance = double(c.target) - double(c.rest);

  // Fraction of the distance still to go. Pass k keeps 1 - k/10 of it: the tachometer (0 to 1.5)
  // writes 0.15 after pass 1, then 1.5 - 0.72 x 1.5 = 0.42 after pass 2.
  double remaining = 1;
  for (int pass = 1; pass <= 10; ++pass) {
    cycle.RunRefreshCycle();
    remaining *= 1 - pass * kTenth;
    const auto writes = fake.WritesTo(id);
    ASSERT_EQ(writes.size(), std::size_t(pass)) << "pass " << pass;
    const double expected = double(c.target) - remaining * distance;
    // The tolerance scales with the distance, so 1.5 krpm and 230 degrees are held to the same
    // relative precision.
    EXPECT_NEAR(writes.back().r8(), expected, 1e-5 * std::abs(distance)) << "pass " << pass;
  }
  // After ten passes the pointer is only within rounding of the target, since 10 x kTenth is
  // slightly above 1; hence the tolerance here and the exact check after pass 30.
  EXPECT_NEAR(cycle.easers()[c.gauge].shown, c.target, 1e-6 * std::abs(c.target) + 1e-7);

  for (int pass = 11; pass <= 30; ++pass) cycle.RunRefreshCycle();
  EXPECT_EQ(cycle.easers()[c.gauge].shown, c.target);
  const std::size_t writesAfter30 = fake.WritesTo(id).size();
  // Ten easing writes plus at most two more while the last rounding settles.
  EXPECT_LE(writesAfter30, 12u);
  cycle.RunRefreshCycle();
  // Once shown equals the target, a further pass writes nothing.
  EXPECT_EQ(fake.WritesTo(id).size(), writesAfter30);
  // Only the gauge whose value changed was ever written.
  for (int other : kGaugeIds) {
    if (other == c.id) continue;
    EXPECT_TRUE(fake.WritesTo(other).empty()) << other;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Gauges, Easing,
    ::testing::Values(EaseCase{"Tachometer", 0, 1004, &VehicleState::engineSpeedKrpm, 0, 1.5f},
                      EaseCase{"Speedometer", 1, 1005, &VehicleState::vehicleSpeedMph, 0, 65.3f},
                      EaseCase{"OilPressure", 2, 1006, &VehicleState::oilPressurePsi, 0, 42.5f},
                      EaseCase{"Coolant", 3, 1007, &VehicleState::coolantTempF, -40.0f, 190.7f},
                      EaseCase{"Voltmeter", 4, 1008, &VehicleState::voltmeterVolts, 6.0f, 13.8f},
                      EaseCase{"FuelLevel", 5, 1009, &VehicleState::fuelLevelPct, 0, 75.1f}),
    RowName());

TEST(Easing, PointerGetsTheUnroundedDoubleWithASinglePrecisionTenth) {
  VehicleState state;
  state.voltmeterVolts = 6.0f;
  state.engineSpeedKrpm = 1.5f;
  FakePanel fake;
  RefreshCycle cycle(state, fake.panel);
  cycle.RunRefreshCycle();
  const auto writes = fake.WritesTo(1004);
  ASSERT_EQ(writes.size(), 1u);
  // 1.5 x 0.1f in double: 0.15000000223517418, neither 0.15 nor float(0.15).
  EXPECT_EQ(writes[0].r8(), 1.5 * kTenth);
  EXPECT_NE(writes[0].r8(), 1.5 * 0.1);
  EXPECT_NE(writes[0].r8(), double(float(1.5 * kTenth)));
}

// A target that changes every pass restarts the step at 1 each time, so each pass covers one tenth
// of the new gap and the pointer never catches up.
TEST(Easing, TargetMovingEveryPassKeepsStepOne) {
  VehicleState state;
  state.voltmeterVolts = 6.0f;
  FakePanel fake;
  RefreshCycle cycle(state, fake.panel);
  double shown = 0;
  for (int pass = 1; pass <= 8; ++pass) {
    state.vehicleSpeedMph = 10.0f * float(pass);
    cycle.RunRefreshCycle();
    EXPECT_EQ(cycle.easers()[1].step, 1) << "pass " << pass;
    const auto writes = fake.WritesTo(1005);
    ASSERT_EQ(writes.size(), std::size_t(pass));
    const double expected = shown + (double(state.vehicleSpeedMph) - shown) * kTenth;
    EXPECT_DOUBLE_EQ(writes.back().r8(), expected) << "pass " << pass;
    // The easer keeps its shown value as a float, so the next expectation starts from the
    // float-rounded write.
    shown = float(expected);
  }
  EXPECT_LT(cycle.easers()[1].shown, state.vehicleSpeedMph);
}

// ClearVehicleState leaves every gauge but the voltmeter on its rest, while the voltmeter's target
// becomes 0 against a rest of 6: 5.4, then 5.4 x 0.8 = 4.32, then lower but still above zero.
TEST(Easing, BeforeAnyDataOnlyTheVoltmeterMovesFromSixTowardZero) {
  VehicleState state;
  ClearVehicleState(state);
  FakePanel fake;
  RefreshCycle cycle(state, fake.panel);
  for (int pass = 0; pass < 3; ++pass) cycle.RunRefreshCycle();
  for (int id : {1004, 1005, 1006, 1007, 1009}) EXPECT_TRUE(fake.WritesTo(id).empty()) << id;
  const auto volts = fake.WritesTo(1008);
  ASSERT_EQ(volts.size(), 3u);
  EXPECT_DOUBLE_EQ(volts[0].r8(), 6.0 - 6.0 * kTenth);
  EXPECT_LT(volts[1].r8(), volts[0].r8());
  EXPECT_LT(volts[2].r8(), volts[1].r8());
  EXPECT_GT(volts[2].r8(), 0.0);
}

// Fifteen passes leave the coolant standing on 200; clearing sets the target to -40 and restarts
// the step, but the pointer eases from 200: 200 - 240 x 0.1 = 176.
TEST(Easing, AClearedStateBringsTheGaugesBackWithoutResettingTheEasing) {
  VehicleState state;
  state.coolantTempF = 200;
  state.voltmeterVolts = 6.0f;
  FakePanel fake;
  RefreshCycle cycle(state, fake.panel);
  for (int pass = 0; pass < 15; ++pass) cycle.RunRefreshCycle();
  ClearVehicleState(state);
  state.voltmeterVolts = 6.0f;
  cycle.RunRefreshCycle();
  EXPECT_EQ(cycle.easers()[3].target, -40.0f);
  EXPECT_EQ(cycle.easers()[3].step, 1);
  EXPECT_DOUBLE_EQ(fake.WritesTo(1007).back().r8(), 200.0 + (-40.0 - 200.0) * kTenth);
}

// After a jump in time (a recording sought) the pointers stand on the
// moment's values at once: one write of the exact value, nothing on the next
// passes, and a later change eases from there as any other.
TEST(Easing, ASettledPassStandsOnTheValueThenEasesFromThere) {
  VehicleState state;
  state.voltmeterVolts = 6.0f;  // at rest: never written
  FakePanel fake;
  RefreshCycle cycle(state, fake.panel);
  // The tachometer is on its way to 1 krpm: 0.1, then 0.1 + 0.9 x 0.2.
  state.engineSpeedKrpm = 1.0f;
  // Two passes leave the tachometer mid-way (0.1, then 0.28), so the settled pass must jump from
  // there.
  for (int pass = 0; pass < 2; ++pass) cycle.RunRefreshCycle();
  ASSERT_EQ(fake.WritesTo(1004).size(), 2u);
  state.engineSpeedKrpm = 1.5f;
  state.vehicleSpeedMph = 40.0f;
  // The settled pass writes each changed gauge's exact target once, with no easing.
  cycle.RunSettledCycle();
  const auto rpm = fake.WritesTo(1004);
  ASSERT_EQ(rpm.size(), 3u);
  EXPECT_EQ(rpm.back(), Variant::R8(1.5));
  EXPECT_EQ(fake.WritesTo(1005), std::vector<Variant>{Variant::R8(40.0)});
  EXPECT_TRUE(fake.WritesTo(1008).empty());
  for (int pass = 0; pass < 3; ++pass) cycle.RunRefreshCycle();
  // With shown already on the targets, the following refresh passes write nothing to either gauge.
  EXPECT_EQ(fake.WritesTo(1004).size(), 3u);
  EXPECT_EQ(fake.WritesTo(1005).size(), 1u);

  // 1.5 to 2.5 krpm: the first pass covers a tenth of the way.
  state.engineSpeedKrpm = 2.5f;
  cycle.RunRefreshCycle();
  EXPECT_EQ(cycle.easers()[0].step, 1);
  EXPECT_DOUBLE_EQ(fake.WritesTo(1004).back().r8(), 1.5 + 1.0 * kTenth);
}

// count and phase seed the BlinkCounter; countAfter is its count after the last pass. The counter
// advances only on active passes and the phase toggles when the count reaches a multiple of 5.
struct BlinkCase : NamedRow {
  uint8_t count;
  int32_t phase;
  std::string flags;  // one character per pass: '1' active, '0' inactive
  std::string lit;    // the lamp on that pass
  uint8_t countAfter;
};

class Blinking : public ::testing::TestWithParam<BlinkCase> {};

TEST_P(Blinking, FollowsTheHalfSecondCadence) {
  const BlinkCase& c = GetParam();
  // FromStart traced: counts 1 to 4 lit, 5 toggles dark through 9, 10 toggles lit through 14, 15
  // dark, 20 lit again.
  BlinkCounter blink{c.count, c.phase};
  std::string lit;
  for (char flag : c.flags) lit.push_back(blink.Update(flag == '1') ? '1' : '0');
  EXPECT_EQ(lit, c.lit);
  EXPECT_EQ(blink.count, c.countAfter);
}

// WrapAt250: counts 246 to 249 lit, 0 toggles dark, 1 to 4 dark, 5 lit. BackInDark: count 7 stays
// while inactive, then 8 and 9 dark and 10 lit. BackOnAMultiple: count 5 toggles the lit phase
// dark at once.
INSTANTIATE_TEST_SUITE_P(
    Lamps, Blinking,
    ::testing::Values(
        // Lit on counts 1 to 4, then five passes dark and five lit.
        BlinkCase{"FromStart", 0, 1, "11111111111111111111", "11110000011111000001", 20},
        // 250 is a multiple of 5: the wrap from 249 to 0 toggles in rhythm.
        BlinkCase{"WrapAt250KeepsRhythm", 245, 1, "1111111111", "1111000001", 5},
        BlinkCase{"InactiveKeepsCountAndPhase", 7, 0, "00", "00", 7},
        BlinkCase{"BackInDarkHalfStaysDarkUntilNextFive", 7, 0, "00111", "00001", 10},
        BlinkCase{"BackInLitHalfIsLitAtOnce", 2, 1, "01", "01", 3},
        BlinkCase{"BackOnAMultipleOfFiveToggles", 4, 1, "01", "00", 5}),
    RowName());

struct LampCase : NamedRow {
  int32_t VehicleState::*flag;
  int lamp;
  bool flashes;
};

class LampBinding : public ::testing::TestWithParam<LampCase> {};

TEST_P(LampBinding, EachFlagDrivesItsOwnLamp) {
  const LampCase& c = GetParam();
  VehicleState state;
  state.voltmeterVolts = 6.0f;
  state.*c.flag = 1;
  FakePanel fake;
  RefreshCycle cycle(state, fake.panel);
  // Five active passes reach count 5, the first toggle, so a flashing lamp is dark on the fifth
  // write.
  for (int pass = 0; pass < 5; ++pass) cycle.RunRefreshCycle();

  for (int id : kLampIds) {
    const auto writes = fake.WritesTo(id);
    // Every lamp, set or not, gets exactly one write per pass.
    ASSERT_EQ(writes.size(), 5u) << id;
    for (int pass = 0; pass < 5; ++pass) {
      // A flashing lamp goes dark on its fifth active pass; a steady one stays lit.
      const bool lit = id == c.lamp && (pass < 4 || !c.flashes);
      EXPECT_EQ(writes[pass], Variant::Bool(lit)) << "lamp " << id << " pass " << pass + 1;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Flags, LampBinding,
    ::testing::Values(LampCase{"Cruise", &VehicleState::cruiseActive, 1029, false},
                      LampCase{"WaterInFuel", &VehicleState::waterInFuel, 1030, true},
                      LampCase{"EngineAmber", &VehicleState::engineAmberLamp, 1032, true},
                      LampCase{"BrakeAmber", &VehicleState::brakeAmberLamp, 1039, true},
                      LampCase{"TransAmber", &VehicleState::transAmberLamp, 1038, true},
                      LampCase{"EngineRed", &VehicleState::engineRedLamp, 1031, true},
                      LampCase{"BrakeRed", &VehicleState::brakeRedLamp, 1035, true},
                      LampCase{"TransRed", &VehicleState::transRedLamp, 1033, true}),
    RowName());

// One pass writes the six eased gauges first, then the readouts at their raw field values, then
// the lamps; the order is checked as a whole sequence, including 1017 before 1016.
TEST(RefreshPass, WritesEveryInstrumentInOrderWithItsValue) {
  VehicleState s;
  // Each instrument's field a value of its own (tests/support/StateFields.h).
  testing::SetInstrumentFields(s);
  testing::SetFields(s, {{"cruiseActive", 1},
                         {"waterInFuel", 1},
                         {"engineAmberLamp", 1},
                         {"transAmberLamp", 1},
                         {"brakeRedLamp", 1}});
  FakePanel fake;
  RefreshCycle cycle(s, fake.panel);

  cycle.RunRefreshCycle();

  // Each gauge's first write is a tenth of the way from its rest: coolant from -40, the voltmeter
  // from 6, the others from 0.
  auto eased = [](double rest, double v) { return rest + (v - rest) * kTenth; };
  auto r8 = [](double v) { return Variant::R8(v); };
  auto lit = [](bool on) { return Variant::Bool(on); };
  // brakeAmberLamp, engineRedLamp and transRedLamp are left unset, so 1039, 1031 and 1033 are
  // written dark.
  const std::vector<PanelWrite> expected{
      {1004, r8(eased(0, 1.5))},
      {1005, r8(eased(0, 62.5))},
      {1006, r8(eased(0, 40))},
      {1007, r8(eased(-40, 180))},
      {1008, r8(eased(6, 13.5))},
      {1009, r8(eased(0, 75))},
      {1011, r8(150.25)},
      {1012, r8(20.5)},
      {1013, r8(6.5)},
      {1014, r8(12.25)},
      {1015, r8(33)},
      {1017, r8(45)},
      {1016, r8(88)},
      {1018, r8(62.5)},
      {1021, r8(1500)},
      {1022, r8(40)},
      {1026, r8(180)},
      {1027, r8(13.5)},
      {1034, r8(75)},
      {1040, r8(1234.56)},
      {1041, r8(98765.43)},
      {1020, r8(4321.5)},
      {1019, r8(7.25)},
      {1029, lit(true)},
      {1030, lit(true)},
      {1032, lit(true)},
      {1039, lit(false)},
      {1038, lit(true)},
      {1031, lit(false)},
      {1035, lit(true)},
      {1033, lit(false)},
  };
  EXPECT_EQ(fake.log, expected);
  // No write went to a control id the fake panel does not expect.
  EXPECT_EQ(fake.wrongIdWrites, 0);
}

// A cleared state still writes the readouts: 1011 gets the float -459.4 widened to double, 1016
// gets 0 and 1026 gets -40.
TEST(RefreshPass, ClearedStateShowsTheClearedTemperatures) {
  VehicleState s;
  ClearVehicleState(s);
  FakePanel fake;
  RefreshCycle cycle(s, fake.panel);
  cycle.RunRefreshCycle();
  EXPECT_EQ(fake.WritesTo(1011), std::vector<Variant>{Variant::R8(double(-459.4f))});
  EXPECT_EQ(fake.WritesTo(1016), std::vector<Variant>{Variant::R8(0)});
  EXPECT_EQ(fake.WritesTo(1026), std::vector<Variant>{Variant::R8(-40)});
}

}  // namespace
}  // namespace dashvell
