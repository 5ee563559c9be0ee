/*
 * Formats the trouble-code state from TroubleCodeTracker as plain text, both the short summaries
 * for a lamp group or a controller and the full report. Times are given on the millisecond
 * counter, and TimeOfDayAt turns them into wall-clock times by measuring back from the now reading
 * in TimeBase. Code lines, lamp lines and controller labels are built by small helpers that the
 * summaries and the report share, so each kind of line reads the same everywhere.
 */
#include "app/TroubleCodeText.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "core/j1939/Names.h"

namespace dashvell {
namespace {

// The state is a two-bit field; the mask keeps the index within 0..3, so 5 reads as 1, "on".
const char* StateText(unsigned state) {
  static constexpr const char* kStates[] = {"off", "on", "error", "not available"};
  return kStates[state & 3];
}

}  // namespace

// "1 active code" is singular, while 0 and 2 read "0 active codes" and "2 active codes".
std::string ActiveCodes(size_t count) {
  return std::to_string(count) + (count == 1 ? " active code" : " active codes");
}

std::string TimeOfDayAt(const TimeBase& base, uint32_t ms) {
  constexpr long kDay = 24 * 3600;
  const long nowSeconds = base.now.hour * 3600L + base.now.minute * 60L + base.now.second;
  // The counter wraps; the difference does not.
  const long ago = long((base.nowMs - ms) / 1000);
  // C++ % keeps the sign, so the second modulo folds negatives back into 0..86399. For example, a
  // now of 00:00:10 with 20 s ago gives (10-20)%86400 = -10, which becomes 86390 after the second
  // step, so the line reads 23:59:50.
  const long at = ((nowSeconds - ago) % kDay + kDay) % kDay;
  char text[16];
  // Sixteen bytes hold "HH:MM:SS" and its terminator.
  std::snprintf(text, sizeof text, "%02ld:%02ld:%02ld", at / 3600, at / 60 % 60, at % 60);
  return text;
}

// The name from ControllerName, then the decimal address: address 0 ends in " (SA 0)".
std::string ControllerLabel(uint8_t address) {
  return j1939::ControllerName(address) + " (SA " + std::to_string(address) + ")";
}

// For spn 100, fmi 1, oc 3 and cm 0 this gives "SPN 100 FMI 1 OC 3: " and then the SPN name and
// the failure-mode text; "CM 1" appears only when cm is set.
std::string CodeLine(const j1939::Dtc& dtc) {
  std::string line = "SPN ";
  line.append(std::to_string(dtc.spn)).append(" FMI ").append(std::to_string(dtc.fmi));
  line.append(" OC ").append(std::to_string(dtc.oc));
  if (dtc.cm) line.append(" CM 1");
  return line.append(": ")
      .append(j1939::SpnName(dtc.spn))
      .append(" - ")
      .append(j1939::FailureModeText(dtc.fmi));
}

namespace {

struct LampText {
  const char* name;
  const j1939::StatusField* lamp;
  const j1939::StatusField* flash;
};
// Lamps are listed in this order, each paired with the field that holds its flash state.
const LampText kLampTexts[] = {
    {"MIL", &j1939::kMalfunctionIndicatorLamp, &j1939::kFlashMalfunctionIndicatorLamp},
    {"red stop", &j1939::kRedStopLamp, &j1939::kFlashRedStopLamp},
    {"amber", &j1939::kAmberWarningLamp, &j1939::kFlashAmberWarningLamp},
    {"protect", &j1939::kProtectLamp, &j1939::kFlashProtectLamp},
};

// A lamp's flash field is read only when a flash byte is given and the lamp is on (state 1); other
// flash values add nothing.
std::string Lamps(uint8_t lampStatus, const uint8_t* flashStatus) {
  std::string line;
  for (const LampText& l : kLampTexts) {
    if (!line.empty()) line += ", ";
    const unsigned state = j1939::StatusOf(lampStatus, *l.lamp);
    line.append(l.name).append(" ").append(StateText(state));
    if (!flashStatus || state != 1) continue;
    const unsigned flash = j1939::StatusOf(*flashStatus, *l.flash);
    if (flash == j1939::kSlowFlash) line.append(", flashing slowly");
    if (flash == j1939::kFastFlash) line.append(", flashing fast");
  }
  return line;
}

}  // namespace

std::string LampsLine(uint8_t lampStatus) {
  return Lamps(lampStatus, nullptr);
}

std::string LampsLine(uint8_t lampStatus, uint8_t flashStatus) {
  return Lamps(lampStatus, &flashStatus);
}

// Empty when cm is 0, so callers print it only for CM 1 codes.
std::string ConversionNote(const j1939::Dtc& dtc) {
  return dtc.cm ? "CM 1: SPN read in the current layout; an older controller may mean another" : "";
}

// Joins, with a blank line between them, the summaries of each reporting controller that feeds the
// group's lamps, scanning addresses upward. When none reports, it falls back to the summary of the
// group's own address.
std::string LampGroupSummary(const TroubleCodeTracker& codes, SourceGroup group) {
  std::string text;
  for (int a = 0; a < TroubleCodeTracker::kAddressCount; ++a) {
    const auto address = uint8_t(a);
    if (!FeedsLampsOf(address, group) || !codes.Reporting(address)) continue;
    if (!text.empty()) text.append("\n\n");
    text.append(ControllerSummary(codes, address));
  }
  return text.empty() ? ControllerSummary(codes, SourceAddressOf(group)) : text;
}

// Uses the same upward scan and test as LampGroupSummary, so it returns the controller of that
// summary's first block, or the group's own address.
uint8_t LampGroupController(const TroubleCodeTracker& codes, SourceGroup group) {
  for (int a = 0; a < TroubleCodeTracker::kAddressCount; ++a) {
    if (FeedsLampsOf(uint8_t(a), group) && codes.Reporting(uint8_t(a))) return uint8_t(a);
  }
  return SourceAddressOf(group);
}

// Built by appending only: GCC 12 takes a literal put before a string for
// an overlapping copy (-Wrestrict) in Release.
std::string ControllerSummary(const TroubleCodeTracker& codes, uint8_t address) {
  std::string text = ControllerLabel(address);
  if (!codes.Reporting(address)) return text.append(": no DM1");
  const auto active = codes.Codes(address);
  text.append(": ").append(ActiveCodes(active.size()));
  // Lists at most kTooltipCodes codes. If that limit were 5, seven codes would show five lines and
  // then "... and 2 more".
  for (size_t i = 0; i < active.size() && i < kTooltipCodes; ++i) {
    text.append("\n").append(CodeLine(active[i].dtc));
  }
  if (active.size() > kTooltipCodes) {
    text.append("\n... and ").append(std::to_string(active.size() - kTooltipCodes)).append(" more");
  }
  return text;
}

// Each reporting controller gets its label, its count, its lamps and each active code with its
// first-seen time. Past codes follow, and a run with no reporting controller says so before the
// history.
std::string TroubleCodesText(const TroubleCodeTracker& codes, const TimeBase& base) {
  std::string text = "Trouble codes at ";
  text.append(TimeOfDayAt(base, base.nowMs)).append("\n");
  bool any = false;
  for (int a = 0; a < TroubleCodeTracker::kAddressCount; ++a) {
    const auto address = uint8_t(a);
    if (!codes.Reporting(address)) continue;
    any = true;
    const auto active = codes.Codes(address);
    text.append("\n").append(ControllerLabel(address)).append(": ");
    text.append(ActiveCodes(active.size())).append("\n");
    text.append("  Lamps: ")
        .append(LampsLine(codes.LampStatus(address), codes.FlashStatus(address)))
        .append("\n");
    for (const auto& c : active) {
      text.append("  ").append(CodeLine(c.dtc)).append(" (since ");
      text.append(TimeOfDayAt(base, c.firstSeenMs)).append(")\n");
      if (c.dtc.cm) text.append("    ").append(ConversionNote(c.dtc)).append("\n");
    }
  }
  if (!any) text.append("\nNo controller reports a DM1.\n");

  std::vector<TroubleCodeTracker::PastCode> past(codes.History().begin(), codes.History().end());
  // Sorts by how long ago each code was last seen, using the same unsigned difference as
  // TimeOfDayAt so the order holds across a counter wrap. The most recently seen code comes first.
  std::sort(past.begin(), past.end(), [&](const auto& x, const auto& y) {
    return base.nowMs - x.lastSeenMs < base.nowMs - y.lastSeenMs;
  });
  text.append("\nEarlier in this run: ").append(std::to_string(past.size())).append("\n");
  for (const auto& p : past) {
    text.append("  ").append(ControllerLabel(p.source)).append(" ").append(CodeLine(p.dtc));
    text.append("; first seen ").append(TimeOfDayAt(base, p.firstSeenMs));
    text.append(", last seen ").append(TimeOfDayAt(base, p.lastSeenMs));
    // The count of spells is shown only when a code came back at least once.
    if (p.spells > 1) text.append(", ").append(std::to_string(p.spells)).append(" times");
    text.append("\n");
  }
  return text;
}

}  // namespace dashvell
