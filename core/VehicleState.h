// The one record through which the receive path, the cycles and the operator's
// buttons share every decoded value, indicator flag and mode.
#pragma once

#include <cstdint>
#include <string>

namespace dashvell {

// The cleared coolant and transmission oil temperatures: what J1939 raw 0
// decodes to in degrees Fahrenheit (-40 degC and -273 degC), the bottom of
// their scales. Every other measured value clears to 0.
inline constexpr float kCoolantTempClearedF = -40.0f;
inline constexpr float kTransOilTempClearedF = -459.4f;

struct VehicleState {
  // Measured values, in the units they are shown in (US customary).
  float engineSpeedKrpm = 0;
  float vehicleSpeedMph = 0;
  float oilPressurePsi = 0;
  float coolantTempF = kCoolantTempClearedF;
  float fuelLevelPct = 0;
  float transOilTempF = kTransOilTempClearedF;
  float boostPsi = 0;
  float fuelEconomyMpg = 0;
  float fuelRateGph = 0;
  float acceleratorPct = 0;
  float engineLoadPct = 0;
  float inletAirTempF = 0;
  float engineHours = 0;
  double tripDistanceMiles = 0;
  double totalDistanceMiles = 0;
  float canVolts = 0;
  float adcVolts = 0;
  float voltmeterVolts = 0;
  float tripMiles = 0;

  // Indicator flags, 0 or 1.
  int32_t engineRedLamp = 0;
  int32_t engineAmberLamp = 0;
  int32_t transRedLamp = 0;
  int32_t transAmberLamp = 0;
  int32_t brakeRedLamp = 0;
  int32_t brakeAmberLamp = 0;
  int32_t waterInFuel = 0;
  int32_t cruiseActive = 0;

  // Reception bookkeeping.
  int32_t frameSeen = 0;
  int32_t hoursSeen = 0;
  uint8_t adcReplyCount = 0;
  int32_t adcReplySeen = 0;

  // Modes and operator settings.
  std::string portName;
  int32_t portOpen = 0;
  int32_t voltFromCan = 0;
  int32_t settingsDirty = 0;
  int32_t selfTest = 0;
  int32_t tripResetRequest = 0;
  int32_t linkLost = 0;
};

// Puts the decoded values, the indicator flags, frameSeen and hoursSeen back to
// their cleared values (the field table's, core/VehicleStateFields.h);
// adcVolts, voltmeterVolts, tripMiles, the adcReply fields and every mode are
// left alone.
void ClearVehicleState(VehicleState& state);

// The partial resets of the gateway's voltage measurement, each what one
// moment calls for; ClearVehicleState never touches these fields.

// Self-test switched off: the generator showed its own voltmeter values, so
// the gateway's last measurement is dropped (adcVolts 0) until a reply
// brings a new one.
void ForgetGatewayVoltage(VehicleState& state);

// No voltage reply for two seconds: the value is stale (adcVolts 0) and the
// next reply, which may answer an old request, only primes the count again
// (adcReplyCount 0).
void DropStaleGatewayVoltage(VehicleState& state);

// The link starts over (disconnect, start-up): no value, no count and no
// reply seen (adcVolts, adcReplyCount, adcReplySeen 0).
void ResetVoltageReplies(VehicleState& state);

// What the panel starts from when its window opens: ClearVehicleState, then
// ResetVoltageReplies, self-test off, the trip at 0 and the link not lost.
// The settings, the port and the remaining modes are set by start-up itself.
void ResetForStartUp(VehicleState& state);

}  // namespace dashvell
