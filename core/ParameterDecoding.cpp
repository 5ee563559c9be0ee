#include "core/ParameterDecoding.h"

#include <algorithm>

#include "core/UsUnits.h"
#include "core/j1939/DataAccess.h"

namespace dashvell {

namespace {

using j1939::Parameter;
using j1939::RawOf;
using j1939::StatusField;

// Every conversion works in double precision, strictly left to right, with
// single-precision constants where the instruments' factors were defined as
// floats (Single): the stored value is then rounded once to the field's type.
constexpr double Single(double d) {
  return double(float(d));
}

// The resolution at single precision: percentages, hours, volts.
double Scaled(uint32_t raw, const Parameter& p) {
  return raw * Single(p.resolution);
}

// Pressure in psi, the resolution and the psi per kPa folded into one
// single-precision factor.
double Psi(uint32_t raw, const Parameter& p) {
  return raw * Single(p.resolution * kPsiPerKpa);
}

// Miles in double precision throughout: the resolution over the exact
// kilometres per mile.
double Miles(uint32_t raw, const Parameter& p) {
  return raw * (p.resolution / kKmPerMile);
}

// Fahrenheit from a 1 degC/bit temperature with an offset (SPN 105, 110).
double Fahrenheit(uint32_t raw, const Parameter& p) {
  return (double(raw) + Single(p.offset)) * Single(kFahrenheitPerCelsius) +
         Single(kFahrenheitAtZeroCelsius);
}

// One numeric parameter: which sender's it is, how it converts, what the
// field gets when J1939 marks it not available.
struct ValueRow {
  SourceGroup group;
  const Parameter& parameter;
  double (*convert)(uint32_t raw, const Parameter& p);
  double notAvailable;
  float VehicleState::*floatField = nullptr;
  double VehicleState::*doubleField = nullptr;
  int32_t VehicleState::*seenFlag = nullptr;  // set to 1 by an available value
};

using S = VehicleState;
constexpr SourceGroup kEngine = SourceGroup::engine;
constexpr SourceGroup kTrans = SourceGroup::transmission;

const ValueRow kValueRows[] = {
    // EEC2: accelerator pedal position 1, percent load at current speed.
    {kEngine, j1939::kAcceleratorPedalPosition1, Scaled, 0, &S::acceleratorPct},
    {kEngine, j1939::kEnginePercentLoad, Scaled, 0, &S::engineLoadPct},
    // EEC1: engine speed in thousands of rpm, the resolution in double precision.
    {kEngine, j1939::kEngineSpeed,
     [](uint32_t r, const Parameter& p) { return r * p.resolution * Single(0.001); }, 0,
     &S::engineSpeedKrpm},
    // VD: trip and total distance, stored as doubles.
    {kEngine, j1939::kTripDistance, Miles, 0, nullptr, &S::tripDistanceMiles},
    {kEngine, j1939::kTotalVehicleDistance, Miles, 0, nullptr, &S::totalDistanceMiles},
    // HOURS: engine total hours of operation.
    {kEngine, j1939::kEngineTotalHours, Scaled, 0, &S::engineHours, nullptr, &S::hoursSeen},
    // ET1: engine coolant temperature.
    {kEngine, j1939::kEngineCoolantTemperature, Fahrenheit, kCoolantTempClearedF, &S::coolantTempF},
    // EFL/P1: engine oil pressure.
    {kEngine, j1939::kEngineOilPressure, Psi, 0, &S::oilPressurePsi},
    // CCVS: wheel-based vehicle speed in mph.
    {kEngine, j1939::kWheelBasedVehicleSpeed,
     [](uint32_t r, const Parameter& p) { return r * Single(p.resolution) * Single(kMilesPerKm); },
     0, &S::vehicleSpeedMph},
    // LFE: fuel rate in US gal/h and instantaneous fuel economy in mpg.
    {kEngine, j1939::kEngineFuelRate,
     [](uint32_t r, const Parameter& p) {
       return r * Single(p.resolution) * Single(kGallonsPerLitre);
     },
     0, &S::fuelRateGph},
    {kEngine, j1939::kInstantaneousFuelEconomy,
     [](uint32_t r, const Parameter& p) {
       return r * Single(p.resolution) * Single(kMpgPerKmPerLitre);
     },
     0, &S::fuelEconomyMpg},
    // IC1: boost pressure and intake manifold 1 temperature, which falls back
    // to 0, not -40.
    {kEngine, j1939::kBoostPressure, Psi, 0, &S::boostPsi},
    {kEngine, j1939::kIntakeManifold1Temperature, Fahrenheit, 0, &S::inletAirTempF},
    // DD: fuel level 1.
    {kEngine, j1939::kFuelLevel1, Scaled, 0, &S::fuelLevelPct},
    // Transmission fluids: oil temperature, in double constants throughout.
    {kTrans, j1939::kTransOilTemperature,
     [](uint32_t r, const Parameter& p) {
       return ((r * p.resolution) + p.offset) * kFahrenheitPerCelsius + kFahrenheitAtZeroCelsius;
     },
     kTransOilTempClearedF, &S::transOilTempF},
};

// One two-bit indicator.
struct StatusRow {
  SourceGroup group;
  const StatusField& field;
  int32_t VehicleState::*flag;
};

const StatusRow kStatusRows[] = {
    {kEngine, j1939::kCruiseControlActive, &S::cruiseActive},
    {kEngine, j1939::kWaterInFuelIndicator, &S::waterInFuel},
};

// VEP1, from the engine: the lower of battery potential and keyswitch
// battery potential, ignoring one that is 0 or not available.
constexpr SourceGroup kElectricalPotentialSender = kEngine;

void DecodeElectricalPotential(VehicleState& state, DataBytes data) {
  auto usable = [&](const Parameter& p) {
    const uint32_t raw = RawOf(data, p.at);
    return IsAvailable(raw, p.at.width) ? raw : 0u;
  };
  const uint32_t a = usable(j1939::kBatteryPotential);
  const uint32_t b = usable(j1939::kKeyswitchBatteryPotential);
  const uint32_t potential = a == 0 ? b : b == 0 ? a : std::min(a, b);
  state.canVolts = float(potential * Single(j1939::kBatteryPotential.resolution));
}

void Store(VehicleState& state, const ValueRow& row, double value) {
  if (row.floatField) state.*row.floatField = float(value);
  if (row.doubleField) state.*row.doubleField = value;
}

}  // namespace

void DecodeParameterGroup(VehicleState& state, SourceGroup group, uint16_t pgn, DataBytes data) {
  for (const ValueRow& row : kValueRows) {
    const Parameter& p = row.parameter;
    if (row.group != group || p.pgn != pgn) continue;
    const uint32_t raw = RawOf(data, p.at);
    if (!IsAvailable(raw, p.at.width)) {
      Store(state, row, row.notAvailable);
      continue;
    }
    Store(state, row, row.convert(raw, p));
    if (row.seenFlag) state.*row.seenFlag = 1;
  }
  for (const StatusRow& row : kStatusRows) {
    if (row.group == group && row.field.pgn == pgn)
      ApplyTwoBitStatus(state.*row.flag, j1939::StatusOf(data, row.field));
  }
  if (group == kElectricalPotentialSender && pgn == j1939::kVep1.pgn) {
    DecodeElectricalPotential(state, data);
  }
}

std::optional<SourceGroup> PanelSenderOf(const j1939::Parameter& p) {
  for (const ValueRow& row : kValueRows) {
    if (row.parameter.spn == p.spn) return row.group;
  }
  if (p.pgn == j1939::kVep1.pgn) return kElectricalPotentialSender;
  return std::nullopt;
}

}  // namespace dashvell
