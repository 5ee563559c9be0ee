// Formats what the receive path wrote into VehicleState as one line of JSON,
// for dashvell-decode and anything that compares decoded captures.
#pragma once

#include <cstdint>
#include <string>

#include "core/TroubleCodeTracker.h"
#include "core/VehicleState.h"

namespace dashvell {

// The shortest decimal text that reads back to exactly `value` ("2",
// "12.300000190734863" for the float 12.3); "null" for a NaN or infinity,
// which JSON cannot carry.
std::string FormatJsonNumber(double value);

// {"engineSpeedKrpm":...,"frames":N}: every field the receive path writes,
// by its name in VehicleState, then the number of decoded windows.
std::string StateJson(const VehicleState& state, uint64_t frames);

// The same, then "troubleCodes": every reporting controller's active codes,
// sources ascending, each source's codes in the order of its last DM1:
// [{"source":0,"spn":110,"fmi":16,"cm":0,"oc":1},...], [] when none.
std::string StateJson(const VehicleState& state, uint64_t frames, const TroubleCodeTracker& codes);

}  // namespace dashvell
