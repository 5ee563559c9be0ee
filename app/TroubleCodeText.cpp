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
  std::string line = "SPN ";
  line.append(std::to_string(dtc.spn)).append(" FMI ").append(std::to_string(dtc.fmi));
  line.append(" OC ").append(std::to_string(dtc.oc));
  if (dtc.cm) line.append(" CM 1");
  return line.append(": ")
      .append(j1939::SpnName(dtc.spn))
      .append(" - ")
      .append(j1939::FailureModeText(dtc.fmi));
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

// Built by appending only: GCC 12 takes a literal put before a string for
// an overlapping copy (-Wrestrict) in Release.
std::string ControllerSummary(const TroubleCodeTracker& codes, uint8_t address) {
  std::string text = ControllerLabel(address);
  if (!codes.Reporting(address)) return text.append(": no DM1");
  const auto active = codes.Codes(address);
  text.append(": ").append(ActiveCodes(active.size()));
  for (size_t i = 0; i < active.size() && i < kTooltipCodes; ++i) {
    text.append("\n").append(CodeLine(active[i].dtc));
  }
  if (active.size() > kTooltipCodes) {
    text.append("\n... and ").append(std::to_string(active.size() - kTooltipCodes)).append(" more");
  }
  return text;
}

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
    text.append("  Lamps: ").append(LampsLine(codes.LampStatus(address))).append("\n");
    for (const auto& c : active) {
      text.append("  ").append(CodeLine(c.dtc)).append(" (since ");
      text.append(TimeOfDayAt(base, c.firstSeenMs)).append(")\n");
    }
  }
  if (!any) text.append("\nNo controller reports a DM1.\n");

  std::vector<TroubleCodeTracker::PastCode> past(codes.History().begin(), codes.History().end());
  std::sort(past.begin(), past.end(), [&](const auto& x, const auto& y) {
    return base.nowMs - x.lastSeenMs < base.nowMs - y.lastSeenMs;
  });
  text.append("\nEarlier in this run: ").append(std::to_string(past.size())).append("\n");
  for (const auto& p : past) {
    text.append("  ").append(ControllerLabel(p.source)).append(" ").append(CodeLine(p.dtc));
    text.append("; first seen ").append(TimeOfDayAt(base, p.firstSeenMs));
    text.append(", last seen ").append(TimeOfDayAt(base, p.lastSeenMs));
    if (p.spells > 1) text.append(", ").append(std::to_string(p.spells)).append(" times");
    text.append("\n");
  }
  return text;
}

}  // namespace dashvell
