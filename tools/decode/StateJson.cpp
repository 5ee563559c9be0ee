#include "tools/decode/StateJson.h"

#include <charconv>
#include <cmath>

#include "core/VehicleStateFields.h"

namespace dashvell {

std::string FormatJsonNumber(double value) {
  if (!std::isfinite(value)) return "null";
  char text[32];
  const auto result = std::to_chars(text, text + sizeof text, value);
  return std::string(text, result.ptr);
}

std::string StateJson(const VehicleState& state, uint64_t frames) {
  std::string json = "{";
  // Values print as the stored float or double widened to double; flags and
  // counters as integers.
  for (const StateField& f : StateFields()) {
    if (!f.received) continue;
    json += '"';
    json += f.name;
    json += "\":";
    const double v = f.Get(state);
    json += f.Kind() == FieldKind::kNumber ? FormatJsonNumber(v) : std::to_string(int64_t(v));
    json += ',';
  }
  json += "\"frames\":" + std::to_string(frames) + "}";
  return json;
}

}  // namespace dashvell
