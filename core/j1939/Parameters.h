// The J1939 parameters (SPNs) the panel decodes and its tools send: for each,
// the group that carries it, where it lies in the eight data bytes, and its
// resolution and offset as J1939-71 gives them, in metric units; and the
// two-bit status fields. Conversions to the units shown stay with the decoder.
#pragma once

#include <cstdint>

#include "core/j1939/ParameterGroups.h"

namespace dashvell::j1939 {

// Where a value lies: data bytes firstByte (1 to 8, J1939 numbering) to
// firstByte + width - 1, little-endian.
struct Position {
  uint8_t firstByte;
  uint8_t width;  // in bytes: 1, 2 or 4 for a parameter
};

struct Parameter {
  uint32_t spn;
  uint32_t pgn;  // the group that carries it
  Position at;
  double resolution;  // metric units per bit
  double offset;      // metric value of raw 0
  const char* unit;   // metric unit of resolution and offset
};

// EEC2
inline constexpr Parameter kAcceleratorPedalPosition1{91, kEec2.pgn, {2, 1}, 0.4, 0, "%"};
inline constexpr Parameter kEnginePercentLoad{92, kEec2.pgn, {3, 1}, 1, 0, "%"};
// EEC1
inline constexpr Parameter kDriversDemandTorque{512, kEec1.pgn, {2, 1}, 1, -125, "%"};
inline constexpr Parameter kActualEngineTorque{513, kEec1.pgn, {3, 1}, 1, -125, "%"};
inline constexpr Parameter kEngineSpeed{190, kEec1.pgn, {4, 2}, 0.125, 0, "rpm"};
// The source address of the device that controls the engine.
inline constexpr Parameter kEngineControllingAddress{1483, kEec1.pgn, {6, 1}, 1, 0, "address"};
// VD
inline constexpr Parameter kTripDistance{244, kVd.pgn, {1, 4}, 0.125, 0, "km"};
inline constexpr Parameter kTotalVehicleDistance{245, kVd.pgn, {5, 4}, 0.125, 0, "km"};
// HOURS
inline constexpr Parameter kEngineTotalHours{247, kHours.pgn, {1, 4}, 0.05, 0, "h"};
// ET1
inline constexpr Parameter kEngineCoolantTemperature{110, kEt1.pgn, {1, 1}, 1, -40, "degC"};
// EFL/P1
inline constexpr Parameter kEngineOilPressure{100, kEflP1.pgn, {4, 1}, 4, 0, "kPa"};
// CCVS
inline constexpr Parameter kWheelBasedVehicleSpeed{84, kCcvs.pgn, {2, 2}, 1.0 / 256, 0, "km/h"};
// LFE
inline constexpr Parameter kEngineFuelRate{183, kLfe.pgn, {1, 2}, 0.05, 0, "L/h"};
inline constexpr Parameter kInstantaneousFuelEconomy{184, kLfe.pgn, {3, 2}, 1.0 / 512, 0, "km/L"};
// IC1
inline constexpr Parameter kBoostPressure{102, kIc1.pgn, {2, 1}, 2, 0, "kPa"};
inline constexpr Parameter kIntakeManifold1Temperature{105, kIc1.pgn, {3, 1}, 1, -40, "degC"};
// VEP1
inline constexpr Parameter kBatteryPotential{168, kVep1.pgn, {5, 2}, 0.05, 0, "V"};
inline constexpr Parameter kKeyswitchBatteryPotential{158, kVep1.pgn, {7, 2}, 0.05, 0, "V"};
// TRF1
inline constexpr Parameter kTransOilTemperature{177, kTrf1.pgn, {5, 2}, 0.03125, -273, "degC"};
// DD
inline constexpr Parameter kFuelLevel1{96, kDd.pgn, {2, 1}, 0.4, 0, "%"};

// A two-bit state (00 off, 01 on, 10 error, 11 not available) in bits
// firstBit + 1 and firstBit of one data byte; bits are numbered the J1939
// way, 1 the least significant and 8 the most.
struct StatusField {
  uint32_t spn;
  uint32_t pgn;
  uint8_t byte;  // data byte 1 to 8
  uint8_t firstBit;
};

inline constexpr StatusField kCruiseControlActive{595, kCcvs.pgn, 4, 1};
inline constexpr StatusField kWaterInFuelIndicator{97, kOi.pgn, 1, 1};

// The state of a status field in its data byte, 0 to 3.
constexpr unsigned StatusOf(uint8_t byte, const StatusField& field) {
  return (byte >> (field.firstBit - 1)) & 3u;
}

}  // namespace dashvell::j1939
