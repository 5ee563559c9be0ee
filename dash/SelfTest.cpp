/*
 * Runs the self-test generator. ToggleSelfTest flips the state's flag; on switching off it resets
 * the values and asks for the engine hours again. Each step maps one draw of an unseeded generator
 * onto every measured value and toggles each indicator flag.
 */
#include "dash/SelfTest.h"

namespace dashvell {
namespace {

// Scales a draw to the range 0 to 1: n = 16384 gives about 0.5, so a vehicle speed of about 80
// mph.
constexpr double kPerDraw = 1.0 / CrtRand::kMax;  // 3.051850947599719e-05
// This holds the float nearest 1.8 widened to double, which is not the same as the double 1.8.
constexpr double kFahrenheitPerKelvin = 1.8f;     // single precision, as always shown

// Any nonzero flag becomes 0, and 0 becomes 1.
int32_t Toggled(int32_t flag) {
  return flag == 0 ? 1 : 0;
}

}  // namespace

SelfTest::SelfTest(VehicleState& state, LinkCommands& commands)
    : state_(state), commands_(commands) {}

void SelfTest::ToggleSelfTest() {
  state_.selfTest = Toggled(state_.selfTest);
  // Switching on leaves the values as they are until the generator's first step.
  if (state_.selfTest == 1) return;
  state_.waterInFuel = 0;
  commands_.SendEngineHoursRequest();
  ClearVehicleState(state_);
  ForgetGatewayVoltage(state_);
}

void SelfTest::RunSelfTestStep() {
  ApplySelfTestDraw(state_, rand_.Next());
}

void ApplySelfTestDraw(VehicleState& s, int n) {
  // One draw for everything: all instruments are high or low together.
  const double r = n * kPerDraw;
  s.cruiseActive = Toggled(s.cruiseActive);
  s.waterInFuel = Toggled(s.waterInFuel);

  s.vehicleSpeedMph = float(160 * r);
  s.engineSpeedKrpm = float(8 * r);
  s.oilPressurePsi = float(150 * r);
  s.coolantTempF = float(300 * r - 40);
  s.voltmeterVolts = float(24 * r + 6);
  s.fuelLevelPct = float(100 * r);
  s.tripDistanceMiles = 621372.1 * r;
  s.totalDistanceMiles = s.tripDistanceMiles;
  // Treats the scaled draw as kelvins and converts them to Fahrenheit: r = 0 gives about -459.4.
  s.transOilTempF = float((1462 * r - 273) * kFahrenheitPerKelvin + 32);
  s.boostPsi = float(72.5 * r);
  s.fuelEconomyMpg = float(295.1 * r);
  s.fuelRateGph = float(849.93 * r);
  s.acceleratorPct = float(100 * r);
  s.engineLoadPct = float(125 * r);
  s.inletAirTempF = float((250 * r - 40) * kFahrenheitPerKelvin + 32);
  s.engineHours = float(999999.9 * r);

  for (int32_t VehicleState::*lamp :
       {&VehicleState::engineRedLamp, &VehicleState::engineAmberLamp, &VehicleState::transRedLamp,
        &VehicleState::transAmberLamp, &VehicleState::brakeRedLamp, &VehicleState::brakeAmberLamp})
    s.*lamp = Toggled(s.*lamp);
}

}  // namespace dashvell
