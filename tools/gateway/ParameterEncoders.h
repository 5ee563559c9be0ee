// US values -> raw J1939 parameter groups: the inverse of the dashboard's
// decoding, one encoder per parameter group the dashboard understands, with
// the positions, resolutions and offsets of the J1939 catalogue. A value that
// is not available (kNotAvailable) is sent as J1939's not-available raw.
#pragma once

#include <cstdint>
#include <vector>

#include "core/j1939/Frame.h"
#include "tools/gateway/VehicleValues.h"

namespace dashvell {

CanFrame EncodeEec1(const VehicleValues& v);   // engine speed (and torque from the load)
CanFrame EncodeEec2(const VehicleValues& v);   // accelerator, load
CanFrame EncodeVd(const VehicleValues& v);     // trip and total distance
CanFrame EncodeHours(const VehicleValues& v);  // engine hours
CanFrame EncodeEt1(const VehicleValues& v);    // coolant temperature
CanFrame EncodeEflP1(const VehicleValues& v);  // oil pressure
CanFrame EncodeCcvs(const VehicleValues& v);   // speed, cruise active
CanFrame EncodeLfe(const VehicleValues& v);    // fuel rate and economy
CanFrame EncodeIc1(const VehicleValues& v);    // boost, inlet air
CanFrame EncodeVep1(const VehicleValues& v);   // battery potential
CanFrame EncodeTrf1(const VehicleValues& v);   // transmission oil, from the transmission
CanFrame EncodeDd(const VehicleValues& v);     // fuel level
CanFrame EncodeOi(const VehicleValues& v);     // water in fuel

// The DM1 message of one controller: lamp status, flash byte, then four bytes
// per trouble code (an all-zero code when none is active), at least 8 bytes.
std::vector<uint8_t> Dm1Message(const Diagnostics& d);

// A DM1 as it goes on the bus: one frame when it fits eight bytes, otherwise
// a BAM (TP.CM to global) followed by numbered TP.DT packets.
std::vector<CanFrame> Dm1Frames(const Diagnostics& d, uint8_t sourceAddress);

}  // namespace dashvell
