#include "app/TroubleCodeText.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "core/j1939/Names.h"

namespace dashvell {
namespace {

const char* StateText(unsigned state) {
  static constexpr const char* kStates[] = {"off", "on", "error", "not available"};
  return kStates[state & 3];
}

}  // namespace

std::string ActiveCodes(size_t count) {
  return std::to_string(count) + (count == 1 ? " active code" : " active codes");
}

std::string TimeOfDayAt(const TimeBase& base, uint32_t ms) {
  constexpr long kDay = 24 * 3600;
  const long nowSeconds = base.now.hour * 3600L + base.now.minute * 60L + base.now.second;
  // The counter wraps; the difference does not.
  const long ago = long((base.nowMs - ms) / 1000);
  const long at = ((nowSeconds - ago) % kDay + kDay) % kDay;
  char text[16];
  std::snprintf(text, sizeof text, "%02ld:%02ld:%02ld", at / 3600, at / 60 % 60, at % 60);
  return text;
}

std::string ControllerLabel(uint8_t address) {
  return j1939::ControllerName(address) + " (SA " + std::to_string(address) + ")";
}

std::string CodeLine(const j1939::Dtc& dtc) {
  std::string line = "SPN " + std::to_string(dtc.spn) + " FMI " + std::to_string(dtc.fmi) + " OC " +
                     std::to_string(dtc.oc);
  if (dtc.cm) line += " CM 1";
  return line + ": " + j1939::SpnName(dtc.spn) + " - " + j1939::FailureModeText(dtc.fmi);
}

std::string LampsLine(uint8_t lampStatus) {
  const std::pair<const char*, const j1939::StatusField*> lamps[] = {
      {"MIL", &j1939::kMalfunctionIndicatorLamp},
      {"red stop", &j1939::kRedStopLamp},
      {"amber", &j1939::kAmberWarningLamp},
      {"protect", &j1939::kProtectLamp},
  };
  std::string line;
  for (const auto& [name, field] : lamps) {
    if (!line.empty()) line += ", ";
    line += std::string(name) + " " + StateText(j1939::StatusOf(lampStatus, *field));
  }
  return line;
}

std::string ControllerSummary(const TroubleCodeTracker& codes, uint8_t address) {
  std::string text = ControllerLabel(address);
  if (!codes.Reporting(address)) return text + ": no DM1";
  const auto active = codes.Codes(address);
  text += ": " + ActiveCodes(active.size());
  for (size_t i = 0; i < active.size() && i < kTooltipCodes; ++i) {
    text += "\n" + CodeLine(active[i].dtc);
  }
  if (active.size() > kTooltipCodes) {
    text += "\n... and " + std::to_string(active.size() - kTooltipCodes) + " more";
  }
  return text;
}

std::string TroubleCodesText(const TroubleCodeTracker& codes, const TimeBase& base) {
  std::string text = "Trouble codes at " + TimeOfDayAt(base, base.nowMs) + "\n";
  bool any = false;
  for (int a = 0; a < TroubleCodeTracker::kAddressCount; ++a) {
    const auto address = uint8_t(a);
    if (!codes.Reporting(address)) continue;
    any = true;
    const auto active = codes.Codes(address);
    text += "\n" + ControllerLabel(address) + ": " + ActiveCodes(active.size()) + "\n";
    text += "  Lamps: " + LampsLine(codes.LampStatus(address)) + "\n";
    for (const auto& c : active) {
      text += "  " + CodeLine(c.dtc) + " (since " + TimeOfDayAt(base, c.firstSeenMs) + ")\n";
    }
  }
  if (!any) text += "\nNo controller reports a DM1.\n";

  std::vector<TroubleCodeTracker::PastCode> past(codes.History().begin(), codes.History().end());
  std::sort(past.begin(), past.end(), [&](const auto& x, const auto& y) {
    return base.nowMs - x.lastSeenMs < base.nowMs - y.lastSeenMs;
  });
  text += "\nEarlier in this run: " + std::to_string(past.size()) + "\n";
  for (const auto& p : past) {
    text += "  " + ControllerLabel(p.source) + " " + CodeLine(p.dtc) + "; first seen " +
            TimeOfDayAt(base, p.firstSeenMs) + ", last seen " + TimeOfDayAt(base, p.lastSeenMs) +
            (p.spells > 1 ? ", " + std::to_string(p.spells) + " times" : "") + "\n";
  }
  return text;
}

}  // namespace dashvell
