/*
 * Plays a fixed, looping drive. A table of phases gives each phase's length, end values and flags,
 * and a timeline built on first use gives each phase's start time and the distance and engine
 * hours accumulated before it. ScenarioValuesAt interpolates from the previous phase's end values
 * to the current phase's, and adds the elapsed part of the current phase to the timeline's sums,
 * so distance and hours keep growing across loops. The flags choose cruise, water in fuel and
 * which controllers report DM1 lamps with their fixed trouble code lists. Every lookup goes
 * through TheTimeline, so no setup call is needed first.
 */
#include "tools/gateway/Scenario.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace dashvell {
namespace {

// clang-format off
constexpr Phase kPhases[] = {
//  name                                  s    rpm   mph  pedal load  cool  oil  boost inlet  gph   volts trans fuel%  flags
  {"key on, engine off",                  2,    0,    0,    0,   0,   41,   0,    0,   41,   0.0, 12.4,  41,  68.0, 0},
  {"cold start",                          3,  750,    0,    0,  25,   41,  58,    0,   41,   0.8, 14.1,  41,  68.0, 0},
  {"idle warm-up",                       16,  650,    0,    0,  12,  150,  45,    0,   75,   0.7, 14.0,  95,  67.9, 0},
  {"1st gear",                            3, 1700,    4,   55,  85,  155,  55,   12,   80,   8.0, 13.9,  98,  67.9, kAftertreatmentAndCab},
  {"shift 1-2",                           1, 1150,    4,   20,  30,  155,  50,    6,   80,   2.0, 13.9,  98,  67.9, kAftertreatmentAndCab},
  {"2nd gear",                            3, 1750,    9,   65,  88,  158,  56,   16,   82,  11.0, 13.9, 100,  67.8, kAftertreatmentAndCab},
  {"shift 2-3",                           1, 1200,    9,   20,  30,  158,  50,    7,   82,   2.0, 13.9, 100,  67.8, kAftertreatmentAndCab},
  {"3rd gear",                            4, 1800,   16,   70,  90,  162,  57,   19,   84,  13.0, 13.9, 104,  67.8, kAftertreatmentAndCab},
  {"shift 3-4",                           1, 1250,   16,   20,  30,  162,  51,    8,   84,   2.5, 13.9, 104,  67.8, kAftertreatmentAndCab},
  {"4th gear",                            4, 1800,   25,   72,  90,  166,  57,   21,   86,  14.0, 13.9, 110,  67.7, kAftertreatmentAndCab},
  {"shift 4-5",                           1, 1300,   25,   20,  30,  166,  52,    9,   86,   3.0, 13.9, 110,  67.7, kAftertreatmentAndCab},
  {"5th gear",                            5, 1800,   38,   75,  88,  172,  58,   23,   88,  15.0, 13.9, 120,  67.6, kAftertreatmentAndCab},
  {"shift 5-6",                           1, 1350,   38,   20,  30,  172,  52,   10,   88,   3.0, 13.9, 120,  67.6, kAftertreatmentAndCab},
  {"6th gear",                            6, 1600,   58,   70,  75,  182,  55,   22,   92,  12.0, 13.9, 140,  67.4, kAftertreatmentAndCab},
  {"settle to cruise",                    4, 1450,   62,   38,  45,  190,  52,   14,   95,   6.5, 13.9, 160,  67.3, kAftertreatmentAndCab},
  {"cruise control",                     15, 1450,   62,   38,  45,  192,  52,   14,   95,   6.5, 13.9, 168,  67.0, kCruise | kAftertreatmentAndCab},
  {"cruise, engine amber lamp",          12, 1460,   62,   40,  48,  214,  50,   15,   97,   6.8, 13.9, 172,  66.7, kCruise | kEngineAmber | kAftertreatmentAndCab},
  {"slowing down, ABS amber lamp",       12,  650,    0,    0,   5,  200,  42,    0,   90,   0.6, 13.9, 165,  66.6, kBrakesAmber | kAftertreatmentAndCab},
  {"stopped, transmission red lamp",     10,  650,    0,    0,  12,  195,  42,    0,   88,   0.7, 14.0, 160,  66.6, kTransmissionRed | kAftertreatmentAndCab},
  {"water in fuel",                       8,  650,    0,    0,  12,  193,  42,    0,   86,   0.7, 14.0, 158,  66.5, kWaterInFuel | kAftertreatmentAndCab},
  {"values not available",                8,  650,    0,    0,  12,  192,  42,    0,   86,   0.7, 14.0, 156,  66.5, kSomeNotAvailable},
  {"engine off",                          4,    0,    0,    0,   0,  190,   0,    0,   85,   0.0, 12.5, 155,  66.5, 0},
};
// clang-format on

constexpr double kStartEngineHours = 8421.35;
// The odometer's reading at t = 0; the trip distance starts from 0 at the same moment.
constexpr double kStartTotalMiles = 412345.6;

// Fixed code lists: Dm1Of copies one of them into a controller's Diagnostics while that
// controller's flag is set.
const std::array<TroubleCode, 1> kEngineCodes{{{110, 16, 1}}};  // coolant temperature high
const std::array<TroubleCode, 3> kTransmissionCodes{{
    {177, 0, 1},  // transmission oil temperature too high
    {161, 2, 3},  // input shaft speed erratic
    {191, 8, 2},  // output shaft speed abnormal
}};
const std::array<TroubleCode, 1> kBrakesCodes{{{789, 2, 1}}};  // wheel speed sensor erratic
const std::array<TroubleCode, 4> kExhaustEmissionCodes{{
    {3719, 16, 1},  // particulate filter soot load high
    {3251, 0, 2},   // particulate filter differential pressure high
    {4364, 18, 1},  // SCR conversion efficiency low
    {1761, 17, 3},  // diesel exhaust fluid tank level low
}};
// Unlike the other lists, the cab codes are assigned without a lamp, directly in ScenarioValuesAt.
const std::array<TroubleCode, 2> kCabCodes{{
    {171, 4, 1},  // ambient air temperature sensor shorted low
    {639, 9, 5},  // J1939 network: abnormal update rate
}};

// Each array is one entry longer than the phase table: entry i holds the value at the start of
// phase i, and the last entry holds the loop's end, so start.back() is the loop length.
struct Timeline {
  std::array<double, std::size(kPhases) + 1> start{};  // phase start times
  std::array<double, std::size(kPhases) + 1> miles{};  // distance at phase start
  std::array<double, std::size(kPhases) + 1> runningHours{};
};

// A phase starts from the previous phase's end values.
const Phase& Previous(size_t i) {
  // Phase 0 is its own predecessor, so the first phase holds its values flat rather than ramping
  // from the last phase's values.
  return kPhases[i == 0 ? 0 : i - 1];
}

const Timeline& TheTimeline() {
  // A static local, so the lambda runs once on first use, and C++ guarantees that single
  // initialisation even with several threads.
  static const Timeline t = [] {
    Timeline tl;
    for (size_t i = 0; i < std::size(kPhases); ++i) {
      const Phase& p = kPhases[i];
      tl.start[i + 1] = tl.start[i] + p.seconds;
      // Linear speed and rpm over the phase: the trapezoid is exact.
      tl.miles[i + 1] = tl.miles[i] + (Previous(i).mph + p.mph) / 2 * p.seconds / 3600;
      // The engine counts as running for the whole phase when it turns at either end, so "engine
      // off", ramping from 650 rpm to 0, still adds its full 4 seconds.
      bool running = Previous(i).rpm > 0 || p.rpm > 0;
      tl.runningHours[i + 1] = tl.runningHours[i] + (running ? p.seconds / 3600 : 0);
    }
    return tl;
  }();
  return t;
}

double Lerp(double a, double b, double f) {
  return a + (b - a) * f;
}

// An unlit controller gets an empty Diagnostics with no lamp and no codes; a lit one gets exactly
// one lamp, red or amber, and the whole code list.
Diagnostics Dm1Of(bool lit, bool red, std::span<const TroubleCode> codes) {
  Diagnostics d;
  if (!lit) return d;
  (red ? d.redStop : d.amberWarning) = true;
  d.codes.assign(codes.begin(), codes.end());
  return d;
}

}  // namespace

std::span<const Phase> ScenarioPhases() {
  return kPhases;
}

// The end of the last phase, which is the sum of all the phase lengths.
double ScenarioLoopSeconds() {
  return TheTimeline().start.back();
}

// Negative times count as 0, fmod folds t into one loop, and the i + 1 bound keeps the index
// inside the table. Example: with phases of 2 and 3 s first, t = 4 is past start[1] = 2 but not
// start[2] = 5, so the result is phase 1.
size_t PhaseIndexAt(double t) {
  const Timeline& tl = TheTimeline();
  double inLoop = std::fmod(std::max(t, 0.0), ScenarioLoopSeconds());
  size_t i = 0;
  while (i + 1 < std::size(kPhases) && inLoop >= tl.start[i + 1]) ++i;
  return i;
}

// The first phase with exactly that name wins; an unknown name gives nothing.
std::optional<double> PhaseEnd(std::string_view name) {
  for (size_t i = 0; i < std::size(kPhases); ++i) {
    // Just inside the phase, so that its lamps and flags still hold.
    if (kPhases[i].name == name) return TheTimeline().start[i + 1] - 0.001;
  }
  return std::nullopt;
}

VehicleValues ScenarioValuesAt(double t) {
  const Timeline& tl = TheTimeline();
  t = std::max(t, 0.0);
  const double loop = ScenarioLoopSeconds();
  // The number of whole loops already driven; it scales the per-loop distance and hours added
  // below.
  const double loops = std::floor(t / loop);
  const double inLoop = t - loops * loop;
  const size_t i = PhaseIndexAt(t);
  const Phase& p = kPhases[i];
  const Phase& from = Previous(i);
  const double elapsed = inLoop - tl.start[i];
  // The clamp keeps f between 0 at the phase start and 1 at its end. Example: 1.5 s into 2nd gear
  // (3 s), f = 0.5, and rpm lies halfway from shift 1-2's 1150 to 1750, which is 1450.
  const double f = std::clamp(elapsed / p.seconds, 0.0, 1.0);

  VehicleValues v;
  v.engineRpm = Lerp(from.rpm, p.rpm, f);
  v.vehicleSpeedMph = Lerp(from.mph, p.mph, f);
  v.acceleratorPct = Lerp(from.pedalPct, p.pedalPct, f);
  v.engineLoadPct = Lerp(from.loadPct, p.loadPct, f);
  v.coolantTempF = Lerp(from.coolantF, p.coolantF, f);
  v.oilPressurePsi = Lerp(from.oilPsi, p.oilPsi, f);
  v.boostPsi = Lerp(from.boostPsi, p.boostPsi, f);
  v.inletAirTempF = Lerp(from.inletF, p.inletF, f);
  v.fuelRateGph = Lerp(from.fuelGph, p.fuelGph, f);
  v.batteryVolts = Lerp(from.volts, p.volts, f);
  v.transOilTempF = Lerp(from.transF, p.transF, f);
  v.fuelLevelPct = Lerp(from.fuelLevelPct, p.fuelLevelPct, f);
  // Instantaneous economy follows from speed and fuel rate; standing still
  // it reads 0, as the engine controllers report it.
  v.fuelEconomyMpg = v.vehicleSpeedMph > 0.5 && v.fuelRateGph > 0.05
                         ? std::min(v.vehicleSpeedMph / v.fuelRateGph, 125.0)
                         : 0.0;

  const double speedAt = v.vehicleSpeedMph;
  // Speed is linear within the phase, so the distance so far is the trapezoid from the previous
  // phase's end speed to the current speed, converted from hours to seconds.
  const double phaseMiles = (from.mph + speedAt) / 2 * elapsed / 3600;
  // The distance is built from whole loops, then the earlier phases of this loop, then the elapsed
  // part of the current phase.
  const double loopMiles = loops * tl.miles.back() + tl.miles[i] + phaseMiles;
  // The trip starts at 0 at t = 0 and keeps growing over loops rather than resetting at each loop.
  v.tripMiles = loopMiles;
  v.totalMiles = kStartTotalMiles + loopMiles;
  // The same running rule as the timeline, so the hours grow continuously up to the phase's
  // precomputed total.
  const bool running = from.rpm > 0 || p.rpm > 0;
  v.engineHours = kStartEngineHours + loops * tl.runningHours.back() + tl.runningHours[i] +
                  (running ? elapsed / 3600 : 0);

  v.cruiseActive = p.flags & kCruise;
  v.waterInFuel = p.flags & kWaterInFuel;
  v.engine = Dm1Of(p.flags & kEngineAmber, false, kEngineCodes);
  v.transmission = Dm1Of(p.flags & kTransmissionRed, true, kTransmissionCodes);
  v.brakes = Dm1Of(p.flags & kBrakesAmber, false, kBrakesCodes);
  // The exhaust emission amber DM1 and the cab codes share one flag, so both come and go together.
  v.exhaustEmission = Dm1Of(p.flags & kAftertreatmentAndCab, false, kExhaustEmissionCodes);
  if (p.flags & kAftertreatmentAndCab) v.cab.codes.assign(kCabCodes.begin(), kCabCodes.end());
  // Applied last, so these overwrite the interpolated and derived values, including the economy
  // computed above.
  if (p.flags & kSomeNotAvailable) {
    v.oilPressurePsi = v.boostPsi = v.inletAirTempF = v.fuelEconomyMpg = v.transOilTempF =
        kNotAvailable;
  }
  return v;
}

}  // namespace dashvell
