// The trouble codes as plain text: one code's line, a lamp's tooltip that
// sums up its controller, and the whole list with the run's history for a
// repair order. Times are the millisecond counter's, shown as local time of
// day through a TimeBase.
#pragma once

#include <cstdint>
#include <string>

#include "core/SourceGroup.h"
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

// "MIL off, red stop off, amber on, protect off" from a lamp status byte;
// with the flash byte, a lamp that is on says how it flashes: "amber on,
// flashing slowly" (J1939-73: slow 1 Hz, fast 2 Hz or faster).
std::string LampsLine(uint8_t lampStatus);
std::string LampsLine(uint8_t lampStatus, uint8_t flashStatus);

// What a code's conversion method bit says, empty for CM 0: the SPN is read
// in J1939-73's current layout, which a controller setting CM 1 may not use.
std::string ConversionNote(const j1939::Dtc& dtc);

// The controller's DM1 in a few lines, at most kTooltipCodes codes.
inline constexpr size_t kTooltipCodes = 8;
std::string ControllerSummary(const TroubleCodeTracker& codes, uint8_t address);

// The DM1 of every reporting controller that can light the lamps of `group`
// (its tooltip); the group's own controller's "no DM1" when none reports.
std::string LampGroupSummary(const TroubleCodeTracker& codes, SourceGroup group);
// The reporting controller a click on the group's lamp shows: the first by
// address, or the group's own controller when none reports.
uint8_t LampGroupController(const TroubleCodeTracker& codes, SourceGroup group);

// Every reporting controller with its lamps and codes, then the codes seen
// earlier in the run, most recent first.
std::string TroubleCodesText(const TroubleCodeTracker& codes, const TimeBase& base);

}  // namespace dashvell
