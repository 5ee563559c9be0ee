/*
 * Turns numbers and a VehicleState snapshot into single JSON lines. The two-argument StateJson
 * walks the field table. The three-argument one reuses that output and adds the active trouble
 * codes to the same object.
 */
#include "tools/decode/StateJson.h"

#include <charconv>
#include <cmath>

#include "core/VehicleStateFields.h"

namespace dashvell {

std::string FormatJsonNumber(double value) {
  if (!std::isfinite(value)) return "null";
  char text[32];
  // With no format given, to_chars writes the shortest text that reads back to the same double; 32
  // characters are enough for any double.
  const auto result = std::to_chars(text, text + sizeof text, value);
  return std::string(text, result.ptr);
}

std::string StateJson(const VehicleState& state, uint64_t frames) {
  std::string json = "{";
  // Values print as the stored float or double widened to double; flags and
  // counters as integers.
  for (const StateField& f : StateFields()) {
    // Fields the receive path never wrote are left out, not printed as zero.
    if (!f.received) continue;
    json += '"';
    json += f.name;
    json += "\":";
    const double v = f.Get(state);
    // Flags and counters are truncated to int64 so they print without a fraction.
    json += f.Kind() == FieldKind::kNumber ? FormatJsonNumber(v) : std::to_string(int64_t(v));
    json += ',';
  }
  json += "\"frames\":" + std::to_string(frames) + "}";
  return json;
}

std::string StateJson(const VehicleState& state, uint64_t frames, const TroubleCodeTracker& codes) {
  std::string json = StateJson(state, frames);
  // The closing brace is dropped so the codes array joins the same object.
  json.pop_back();
  json += ",\"troubleCodes\":[";
  bool first = true;
  // Sources are walked in ascending order, which keeps the output stable across runs.
  for (int source = 0; source < TroubleCodeTracker::kAddressCount; ++source) {
    for (const TroubleCodeTracker::ActiveCode& c : codes.Codes(uint8_t(source))) {
      if (!first) json += ',';
      first = false;
      json += "{\"source\":" + std::to_string(source) + ",\"spn\":" + std::to_string(c.dtc.spn) +
              ",\"fmi\":" + std::to_string(c.dtc.fmi) + ",\"cm\":" + std::to_string(c.dtc.cm) +
              ",\"oc\":" + std::to_string(c.dtc.oc) + "}";
    }
  }
  json += "]}";
  return json;
}

}  // namespace dashvell
