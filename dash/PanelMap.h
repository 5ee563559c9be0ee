// The panel map: every instrument the refresh pass writes, one row each, with
// what it shows. A pass takes the four tables in this order and each table
// from top to bottom: gauges, numeric displays, odometers, lamps. The refresh
// cycle, the window's wiring, the dashboard template's rest values and the
// test panel all read these rows.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <variant>

#include "core/VehicleState.h"
#include "dash/ResourceIds.h"

namespace dashvell {

using FloatField = float VehicleState::*;
using DoubleField = double VehicleState::*;
using FlagField = int32_t VehicleState::*;

// A gauge follows a field, eased; its pointer rests at `rest` until the
// first pass moves it.
struct GaugeRow {
  int id;
  FloatField field;
  float rest;
};

// A numeric display shows a field at once, never eased: the number on a dial
// leads its pointer. `scale` multiplies the field where the display reads in
// other units than its gauge.
struct DisplayRow {
  int id;
  std::variant<FloatField, DoubleField> field;
  double scale = 1;
};

struct OdometerRow {
  int id;
  FloatField field;
};

// A lamp shows a flag, steady or flashing while it is set.
enum class LampMode { Steady, Flashing };
struct LampRow {
  int id;
  FlagField flag;
  LampMode mode;
};

inline constexpr std::array kPanelGauges{
    GaugeRow{kIdcTachometer, &VehicleState::engineSpeedKrpm, 0},
    GaugeRow{kIdcSpeedometer, &VehicleState::vehicleSpeedMph, 0},
    GaugeRow{kIdcOilGauge, &VehicleState::oilPressurePsi, 0},
    // The coolant and voltmeter pointers rest at the bottom of their scales.
    GaugeRow{kIdcCoolantGauge, &VehicleState::coolantTempF, -40.0f},
    GaugeRow{kIdcVoltGauge, &VehicleState::voltmeterVolts, 6.0f},
    GaugeRow{kIdcFuelGauge, &VehicleState::fuelLevelPct, 0},
};

inline constexpr std::array kPanelDisplays{
    DisplayRow{kIdcTransTemp, &VehicleState::transOilTempF},
    DisplayRow{kIdcBoost, &VehicleState::boostPsi},
    DisplayRow{kIdcFuelEconomy, &VehicleState::fuelEconomyMpg},
    DisplayRow{kIdcFuelRate, &VehicleState::fuelRateGph},
    DisplayRow{kIdcAccelerator, &VehicleState::acceleratorPct},
    DisplayRow{kIdcEngineLoad, &VehicleState::engineLoadPct},
    DisplayRow{kIdcInletAir, &VehicleState::inletAirTempF},
    DisplayRow{kIdcSpeedReadout, &VehicleState::vehicleSpeedMph},
    // The tachometer reads in thousands, its readout in rpm.
    DisplayRow{kIdcRpmReadout, &VehicleState::engineSpeedKrpm, 1000.0},
    DisplayRow{kIdcOilReadout, &VehicleState::oilPressurePsi},
    DisplayRow{kIdcCoolantReadout, &VehicleState::coolantTempF},
    DisplayRow{kIdcVoltReadout, &VehicleState::voltmeterVolts},
    DisplayRow{kIdcFuelReadout, &VehicleState::fuelLevelPct},
    DisplayRow{kIdcVehicleTrip, &VehicleState::tripDistanceMiles},
    DisplayRow{kIdcVehicleTotal, &VehicleState::totalDistanceMiles},
};

inline constexpr std::array kPanelOdometers{
    OdometerRow{kIdcHoursOdometer, &VehicleState::engineHours},
    // The trip the dashboard integrates itself, not the vehicle's own.
    OdometerRow{kIdcTripOdometer, &VehicleState::tripMiles},
};

inline constexpr std::array kPanelLamps{
    LampRow{kIdcCruiseLamp, &VehicleState::cruiseActive, LampMode::Steady},
    LampRow{kIdcWaterInFuelLamp, &VehicleState::waterInFuel, LampMode::Flashing},
    LampRow{kIdcEngineAmberLamp, &VehicleState::engineAmberLamp, LampMode::Flashing},
    LampRow{kIdcBrakeAmberLamp, &VehicleState::brakeAmberLamp, LampMode::Flashing},
    LampRow{kIdcTransAmberLamp, &VehicleState::transAmberLamp, LampMode::Flashing},
    LampRow{kIdcEngineRedLamp, &VehicleState::engineRedLamp, LampMode::Flashing},
    LampRow{kIdcBrakeRedLamp, &VehicleState::brakeRedLamp, LampMode::Flashing},
    LampRow{kIdcTransRedLamp, &VehicleState::transRedLamp, LampMode::Flashing},
};

// Every instrument of the map.
inline constexpr std::size_t kPanelInstrumentCount =
    kPanelGauges.size() + kPanelDisplays.size() + kPanelOdometers.size() + kPanelLamps.size();

// How many lamps flash, each with a blink counter of its own.
inline constexpr std::size_t kFlashingLampCount = [] {
  std::size_t n = 0;
  for (const LampRow& row : kPanelLamps) n += row.mode == LampMode::Flashing ? 1 : 0;
  return n;
}();

// Where gauge `id` rests; an id that is no gauge of the map does not compile.
consteval float GaugeRest(int id) {
  for (const GaugeRow& row : kPanelGauges)
    if (row.id == id) return row.rest;
  throw "not a gauge of the panel map";
}

// What display `row` shows for the state: the field widened to double, times
// the row's scale where it has one.
inline double DisplayValue(const DisplayRow& row, const VehicleState& state) {
  const double value =
      std::visit([&state](auto field) -> double { return state.*field; }, row.field);
  return row.scale == 1 ? value : value * row.scale;
}

}  // namespace dashvell
