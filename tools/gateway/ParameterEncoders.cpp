/*
 * Turns the gateway's US-unit vehicle values into J1939 CAN frames. Each encoder builds a frame
 * whose identifier comes from its parameter group and a source address, converts each value to the
 * metric unit the catalogue uses, and writes it as a raw field through Put, which sends the
 * not-available raw when the vehicle has no value. DM1 diagnostics are first assembled as one byte
 * message, then sent either as a single frame or handed to the transport layer as a broadcast. The
 * helpers here keep no state, so the encoders may be called in any order.
 */
#include "tools/gateway/ParameterEncoders.h"

#include <algorithm>
#include <initializer_list>

#include "core/UsUnits.h"
#include "core/j1939/Diagnostics.h"
#include "core/j1939/Identifier.h"
#include "core/j1939/Transport.h"

namespace dashvell {
namespace {

using j1939::Parameter;

// Subtracts the Fahrenheit reading at zero Celsius, then divides by the Fahrenheit degrees per
// Celsius degree.
double CelsiusFromF(double f) {
  return (f - kFahrenheitAtZeroCelsius) / kFahrenheitPerCelsius;
}

// Writes a metric value, rounded to the nearest step and held within the
// usable range; a value the vehicle does not have goes out as not available.
void Put(CanFrame& f, const Parameter& p, double metric) {
  // The raw goes to the position and width held in p.at; for a missing value, the not-available
  // pattern is chosen by that same width.
  j1939::PutRaw(f.data, p.at,
                HasValue(metric) ? j1939::RawFor(p, metric) : NotAvailableRaw(p.at.width));
}

// The two-bit state of a J1939 status field: 00 off, 01 on.
void PutOnOff(CanFrame& f, const j1939::StatusField& field, bool on) {
  j1939::PutStatus(f.data, field, on ? 1 : 0);
}

// A frame of `group` at its default priority; a PDU1 group goes to everyone.
CanFrame Frame(const j1939::ParameterGroup& group, uint8_t source = j1939::kEngineAddress) {
  // The data bytes keep CanFrame's defaults, so any field an encoder does not write goes out with
  // that default.
  CanFrame f;
  f.id = j1939::IdentifierOf(group, source);
  return f;
}

// A frame of `group` carrying these metric values.
struct Value {
  // Held by reference, so the list must name Parameter objects that outlive the WithValues call.
  const Parameter& at;
  double metric;
};
CanFrame WithValues(const j1939::ParameterGroup& group, std::initializer_list<Value> values,
                    uint8_t source = j1939::kEngineAddress) {
  CanFrame f = Frame(group, source);
  // Values are written in list order, each into its own field of the frame.
  for (const Value& v : values) Put(f, v.at, v.metric);
  return f;
}

}  // namespace

// Both torque fields are fed the engine load percentage, so driver's demand and actual torque read
// the same, and the controlling-address field names the engine itself.
CanFrame EncodeEec1(const VehicleValues& v) {
  CanFrame f = Frame(j1939::kEec1);
  f.data[0] = 0xF3;  // torque mode: no request
  Put(f, j1939::kDriversDemandTorque, v.engineLoadPct);
  Put(f, j1939::kActualEngineTorque, v.engineLoadPct);
  Put(f, j1939::kEngineSpeed, v.engineRpm);
  j1939::PutRaw(f.data, j1939::kEngineControllingAddress.at, j1939::kEngineAddress);
  return f;
}

CanFrame EncodeEec2(const VehicleValues& v) {
  CanFrame f = Frame(j1939::kEec2);
  f.data[0] = 0xF0;  // idle switches: not idling, not available
  Put(f, j1939::kAcceleratorPedalPosition1, v.acceleratorPct);
  Put(f, j1939::kEnginePercentLoad, v.engineLoadPct);
  return f;
}

CanFrame EncodeVd(const VehicleValues& v) {
  // Both distances arrive in miles and are divided by kMilesPerKm to give the catalogue's
  // kilometres.
  return WithValues(j1939::kVd, {{j1939::kTripDistance, v.tripMiles / kMilesPerKm},
                                 {j1939::kTotalVehicleDistance, v.totalMiles / kMilesPerKm}});
}

CanFrame EncodeHours(const VehicleValues& v) {
  return WithValues(j1939::kHours, {{j1939::kEngineTotalHours, v.engineHours}});
}

CanFrame EncodeEt1(const VehicleValues& v) {
  return WithValues(j1939::kEt1,
                    {{j1939::kEngineCoolantTemperature, CelsiusFromF(v.coolantTempF)}});
}

CanFrame EncodeEflP1(const VehicleValues& v) {
  // Pounds per square inch divided by kPsiPerKpa gives kilopascals.
  return WithValues(j1939::kEflP1, {{j1939::kEngineOilPressure, v.oilPressurePsi / kPsiPerKpa}});
}

CanFrame EncodeCcvs(const VehicleValues& v) {
  CanFrame f = Frame(j1939::kCcvs);
  // The speed in mph becomes km/h by the same division as the distances.
  Put(f, j1939::kWheelBasedVehicleSpeed, v.vehicleSpeedMph / kMilesPerKm);
  PutOnOff(f, j1939::kCruiseControlActive, v.cruiseActive);
  return f;
}

CanFrame EncodeLfe(const VehicleValues& v) {
  // Gallons an hour become litres an hour, and miles per gallon become kilometres per litre, each
  // by one division.
  return WithValues(j1939::kLfe,
                    {{j1939::kEngineFuelRate, v.fuelRateGph / kGallonsPerLitre},
                     {j1939::kInstantaneousFuelEconomy, v.fuelEconomyMpg / kMpgPerKmPerLitre}});
}

CanFrame EncodeIc1(const VehicleValues& v) {
  return WithValues(j1939::kIc1,
                    {{j1939::kBoostPressure, v.boostPsi / kPsiPerKpa},
                     {j1939::kIntakeManifold1Temperature, CelsiusFromF(v.inletAirTempF)}});
}

CanFrame EncodeVep1(const VehicleValues& v) {
  // The single battery reading fills both the battery and the keyswitch potential.
  return WithValues(j1939::kVep1, {{j1939::kBatteryPotential, v.batteryVolts},
                                   {j1939::kKeyswitchBatteryPotential, v.batteryVolts}});
}

CanFrame EncodeTrf1(const VehicleValues& v) {
  // Sent from the transmission's address rather than the engine's, so the receiver sees this group
  // coming from that controller.
  return WithValues(j1939::kTrf1, {{j1939::kTransOilTemperature, CelsiusFromF(v.transOilTempF)}},
                    j1939::kTransmissionAddress);
}

CanFrame EncodeDd(const VehicleValues& v) {
  return WithValues(j1939::kDd, {{j1939::kFuelLevel1, v.fuelLevelPct}});
}

CanFrame EncodeOi(const VehicleValues& v) {
  // Only the water-in-fuel status is written; the rest of the frame keeps its defaults.
  CanFrame f = Frame(j1939::kOi);
  PutOnOff(f, j1939::kWaterInFuelIndicator, v.waterInFuel);
  return f;
}

// Example: one code gives 2 + 4 = 6 bytes, padded with 0xFF to 8, which fits a single frame; three
// codes give 2 + 12 = 14 bytes and need the transport protocol.
std::vector<uint8_t> Dm1Message(const Diagnostics& d) {
  // Lamp status, then the flash byte (unused).
  std::vector<uint8_t> m{j1939::LampStatusByte(d.redStop, d.amberWarning), 0xFF};
  for (const TroubleCode& c : d.codes) {
    // The message grows first, and PutDtc then fills the new four-byte tail in place.
    m.resize(m.size() + j1939::kDtcBytes);
    // Conversion method 0: the SPN layout of J1939-73 version 4.
    j1939::PutDtc(&m[m.size() - j1939::kDtcBytes], {c.spn, c.fmi, 0, c.occurrences});
  }
  if (d.codes.empty()) m.insert(m.end(), 4, 0);  // "no active codes"
  while (m.size() < 8) m.push_back(0xFF);
  return m;
}

std::vector<CanFrame> Dm1Frames(const Diagnostics& d, uint8_t sourceAddress) {
  const std::vector<uint8_t> m = Dm1Message(d);
  // Anything over eight bytes goes to BamFrames whole, with the DM1 group and the controller's
  // source address.
  if (m.size() > 8) return j1939::BamFrames(m, j1939::kDm1, sourceAddress);
  CanFrame f = Frame(j1939::kDm1, sourceAddress);
  // Here m is exactly eight bytes, since Dm1Message pads it to at least eight and the branch above
  // took anything longer.
  std::copy(m.begin(), m.end(), f.data.begin());
  return {f};
}

}  // namespace dashvell
