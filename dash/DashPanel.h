// The instruments the refresh cycle writes, by role, in the order a pass
// treats them. The main window owns the wrappers; this only points at them.
#pragma once

#include <array>

#include "dash/Instruments.h"

namespace dashvell {

struct DashPanel {
  // Tachometer, speedometer, oil pressure, coolant, voltmeter, fuel level.
  std::array<const CiAngularGaugeX*, 6> gauges{};
  // kIdcTransTemp, kIdcBoost, kIdcFuelEconomy, kIdcFuelRate, kIdcAccelerator,
  // kIdcEngineLoad, kIdcInletAir, kIdcSpeedReadout, kIdcRpmReadout,
  // kIdcOilReadout, kIdcCoolantReadout, kIdcVoltReadout, kIdcFuelReadout,
  // kIdcVehicleTrip, kIdcVehicleTotal.
  std::array<const CiAnalogDisplayX*, 15> displays{};
  const CiOdometerX* engineHours = nullptr;
  const CiOdometerX* trip = nullptr;
  // Cruise, water in fuel, engine amber, brakes amber, transmission amber,
  // engine red, brakes red, transmission red.
  std::array<const CiLedRectangleX*, 8> lamps{};
};

}  // namespace dashvell
