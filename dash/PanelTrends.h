// The panel's values as trends. Every instrument that shows a value decoded
// from the bus (the gauges, the numeric displays, the engine-hours
// odometer) is plottable under its panel name, in the units the panel shows
// it in; a gauge and the readout on its dial show one value and plot as one.
//
// Contract: every row is added to the feed when this is made, so that its
// trace holds everything since the start. A sample is taken when a frame of
// the value's parameter group arrives from its sender, after the panel's
// decoder (a decoded-stage observer of the dispatch): the value the panel's
// display then shows, or a gap where J1939 marks the raw value "n/a" or
// "error" (the panel shows a fallback there; a trend never does). The
// voltmeter follows its source: VEP1 frames for J1939, the gateway's own
// input at each housekeeping pass otherwise. A lost link or a closed port
// puts a gap in every trace of the feed, self-test one in the panel's (its
// values are the generator's). Nothing is allocated per frame.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "core/FrameDispatch.h"
#include "core/VehicleState.h"
#include "core/j1939/Parameters.h"
#include "dash/PanelMap.h"
#include "dash/ResourceIds.h"
#include "trends/TrendFeed.h"

namespace dashvell {

// How a value's samples are taken.
enum class PanelSampling {
  kFrame,      // from each frame of its parameter's group, gapped by its raw value
  kVoltmeter,  // VEP1 frames or the gateway's input, as the voltmeter's source says
};

struct PanelTrendRow {
  const char* id;  // the plottable's id, kept by the settings
  const char* name;
  const char* unit;
  int shown;  // the display or odometer of the panel map whose value is plotted
  int gauge;  // the gauge that shows the same value, or kNoGauge
  const j1939::Parameter* parameter;  // its group and where its raw value lies
  PanelSampling sampling = PanelSampling::kFrame;
};

inline constexpr int kNoGauge = 0;

// In the order the Trends window lists them.
inline constexpr std::array kPanelTrends{
    PanelTrendRow{"panel.engineSpeed", "Engine Speed", "rpm", kIdcRpmReadout, kIdcTachometer,
                  &j1939::kEngineSpeed},
    PanelTrendRow{"panel.vehicleSpeed", "Vehicle Speed", "mph", kIdcSpeedReadout, kIdcSpeedometer,
                  &j1939::kWheelBasedVehicleSpeed},
    PanelTrendRow{"panel.oilPressure", "Engine Oil Pressure", "psi", kIdcOilReadout, kIdcOilGauge,
                  &j1939::kEngineOilPressure},
    PanelTrendRow{"panel.coolantTemp", "Coolant Temperature", "\u00b0F", kIdcCoolantReadout,
                  kIdcCoolantGauge, &j1939::kEngineCoolantTemperature},
    PanelTrendRow{"panel.batteryVoltage", "Battery Voltage", "V", kIdcVoltReadout, kIdcVoltGauge,
                  &j1939::kBatteryPotential, PanelSampling::kVoltmeter},
    PanelTrendRow{"panel.fuelLevel", "Fuel Level", "%", kIdcFuelReadout, kIdcFuelGauge,
                  &j1939::kFuelLevel1},
    PanelTrendRow{"panel.boost", "Boost Pressure", "psi", kIdcBoost, kNoGauge,
                  &j1939::kBoostPressure},
    PanelTrendRow{"panel.transOilTemp", "Transmission Temp", "\u00b0F", kIdcTransTemp, kNoGauge,
                  &j1939::kTransOilTemperature},
    PanelTrendRow{"panel.fuelEconomy", "Inst. Fuel Economy", "mpg", kIdcFuelEconomy, kNoGauge,
                  &j1939::kInstantaneousFuelEconomy},
    PanelTrendRow{"panel.fuelRate", "Inst. Fuel Rate", "gal/h", kIdcFuelRate, kNoGauge,
                  &j1939::kEngineFuelRate},
    PanelTrendRow{"panel.accelerator", "Accelerator Position", "%", kIdcAccelerator, kNoGauge,
                  &j1939::kAcceleratorPedalPosition1},
    PanelTrendRow{"panel.engineLoad", "Engine Load", "%", kIdcEngineLoad, kNoGauge,
                  &j1939::kEnginePercentLoad},
    PanelTrendRow{"panel.inletAirTemp", "Inlet Air Temperature", "\u00b0F", kIdcInletAir, kNoGauge,
                  &j1939::kIntakeManifold1Temperature},
    PanelTrendRow{"panel.engineTrip", "Engine Trip", "miles", kIdcVehicleTrip, kNoGauge,
                  &j1939::kTripDistance},
    PanelTrendRow{"panel.totalDistance", "Total Vehicle Distance", "miles", kIdcVehicleTotal,
                  kNoGauge, &j1939::kTotalVehicleDistance},
    PanelTrendRow{"panel.engineHours", "Engine Hours", "h", kIdcHoursOdometer, kNoGauge,
                  &j1939::kEngineTotalHours},
};

// The row instrument `id` plots (its display, odometer or gauge); null for
// an instrument that plots nothing (a lamp, the trip odometer).
const PanelTrendRow* PanelTrendOf(int instrumentId);

class PanelTrends : public FrameObserver {
 public:
  // Adds every row to `feed`, each on a scale that follows the view (a
  // dial's range would flatten the very dip a trend is looked at for).
  PanelTrends(trends::TrendFeed& feed, const VehicleState& state);

  void OnFrame(const CanFrame& frame, uint32_t nowMs) override;
  // After each timer pass of the window: the gaps of a lost link, a closed
  // port and self-test; the gateway's voltmeter input at housekeeping.
  void AfterPass(int timerId, uint32_t nowMs);

  // The feed's index of row `i` of kPanelTrends.
  size_t IndexOf(size_t row) const { return traces_[row].index; }

 private:
  struct Trace {
    size_t index = 0;  // in the feed
    uint32_t pgn = 0;
    SourceGroup sender = SourceGroup::engine;
    j1939::Position at{};
    PanelSampling sampling = PanelSampling::kFrame;
    const DisplayRow* display = nullptr;    // the value, when shown on a display
    const OdometerRow* odometer = nullptr;  // or on an odometer
  };

  double ValueOf(const Trace& trace) const;
  void Sample(const Trace& trace, DataBytes data, uint32_t nowMs);

  trends::TrendFeed& feed_;
  const VehicleState& state_;
  std::array<Trace, kPanelTrends.size()> traces_{};
  bool stopped_ = true;  // the link lost or the port closed, at the last pass
  bool selfTest_ = false;
};

}  // namespace dashvell
