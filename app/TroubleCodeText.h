// The trouble codes as plain text: one code's line, a lamp's tooltip that
// sums up its controller, and the whole list with the run's history for a
// repair order. Times are the millisecond counter's, shown as local time of
// day through a TimeBase.
#pragma once

#include <cstdint>
#include <string>

#include "core/TroubleCodeTracker.h"
#include "core/j1939/Diagnostics.h"
#include "platform/clocks/LocalClock.h"

namespace dashvell {

// The local time and the counter read at the same moment.
struct TimeBase {
  TimeOfDay now;
  uint32_t nowMs = 0;
};

// "09:05:07": the local time of day when the counter read `ms`.
std::string TimeOfDayAt(const TimeBase& base, uint32_t ms);

// "1 active code", "3 active codes".
std::string ActiveCodes(size_t count);

// "Engine #1 (SA 0)".
std::string ControllerLabel(uint8_t address);

// "SPN 110 FMI 16 OC 1: Engine Coolant Temperature - Data valid but above
// normal operating range - moderately severe level".
std::string CodeLine(const j1939::Dtc& dtc);

// "MIL off, red stop off, amber on, protect off" from a lamp status byte.
std::string LampsLine(uint8_t lampStatus);

// The controller's DM1 in a few lines, at most kTooltipCodes codes.
inline constexpr size_t kTooltipCodes = 8;
std::string ControllerSummary(const TroubleCodeTracker& codes, uint8_t address);

// Every reporting controller with its lamps and codes, then the codes seen
// earlier in the run, most recent first.
std::string TroubleCodesText(const TroubleCodeTracker& codes, const TimeBase& base);

}  // namespace dashvell
