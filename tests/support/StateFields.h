// Test helpers over the vehicle state's field table: a state in which any
// write of the receive path shows, the names of the fields that changed, and
// fields set or checked by name from a short table.
#pragma once

#include <initializer_list>
#include <string>

#include "core/VehicleState.h"
#include "core/VehicleStateFields.h"

namespace dashvell::testing {

// A state whose received measured values all read 777 and whose received
// flags and counters are 0, so that writing a fallback value (0, -40) is as
// visible as writing a decoded one.
inline VehicleState SentinelState() {
  VehicleState s;
  for (const StateField& f : StateFields()) {
    if (f.received) f.Set(s, f.Kind() == FieldKind::kNumber ? 777 : 0);
  }
  return s;
}

// Names of the fields that differ, in the field table's order, joined by
// spaces.
inline std::string ChangedFields(const VehicleState& before, const VehicleState& after) {
  std::string changed;
  for (const StateField& f : StateFields()) {
    if (!f.Equal(before, after)) {
      if (!changed.empty()) changed += ' ';
      changed += f.name;
    }
  }
  return changed;
}

// A field of the table by its name, and a value for it (flags 0 or 1).
struct FieldValue {
  const char* name;
  double value;
};

// Stores each value with its field's type.
void SetFields(VehicleState& state, std::initializer_list<FieldValue> values);

// Gives every field a gauge, display or odometer shows a value of its own:
// no two alike and none a gauge's rest, so that a wire crossed between two
// instruments shows. The two distances are no float's values, so that a
// narrowing on the way shows too.
inline void SetInstrumentFields(VehicleState& state) {
  SetFields(state, {{"engineSpeedKrpm", 1.5},
                    {"vehicleSpeedMph", 62.5},
                    {"oilPressurePsi", 40},
                    {"coolantTempF", 180},
                    {"voltmeterVolts", 13.5},
                    {"fuelLevelPct", 75},
                    {"transOilTempF", 150.25},
                    {"boostPsi", 20.5},
                    {"fuelEconomyMpg", 6.5},
                    {"fuelRateGph", 12.25},
                    {"acceleratorPct", 33},
                    {"engineLoadPct", 45},
                    {"inletAirTempF", 88},
                    {"tripDistanceMiles", 1234.56},
                    {"totalDistanceMiles", 98765.43},
                    {"engineHours", 4321.5},
                    {"tripMiles", 7.25}});
}

// One expectation per field: the state holds the value as its field's type
// stores it; a failure names the field.
void ExpectFields(const VehicleState& state, std::initializer_list<FieldValue> values);

}  // namespace dashvell::testing
