// Reading and writing the catalogue's parameters and status fields in a
// frame's eight data bytes. The panel only reads; the simulated gateway, the
// sample capture and the benches build their frames with the writers.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <variant>

#include "core/J1939Raw.h"
#include "core/j1939/Parameters.h"

namespace dashvell::j1939 {

using MutableDataBytes = std::span<uint8_t, 8>;

constexpr uint32_t RawOf(DataBytes data, Position at) {
  return RawValue(data, at.firstByte, at.width);
}

constexpr unsigned StatusOf(DataBytes data, const StatusField& field) {
  return StatusOf(data[field.byte - 1], field);
}

constexpr void PutRaw(MutableDataBytes data, Position at, uint32_t raw) {
  for (int i = 0; i < at.width; ++i) data[at.firstByte - 1 + i] = uint8_t(raw >> (8 * i));
}

// Sets the field's two bits to `state` (0 to 3) and leaves the byte's others.
constexpr void PutStatus(MutableDataBytes data, const StatusField& field, unsigned state) {
  uint8_t& byte = data[field.byte - 1];
  const int shift = field.firstBit - 1;
  byte = uint8_t((byte & ~(3u << shift)) | ((state & 3u) << shift));
}

// The raw value of a metric value: to the nearest step, held within the
// usable range of the parameter's width.
inline uint32_t RawFor(const Parameter& p, double metric) {
  const double steps = std::round((metric - p.offset) / p.resolution);
  return uint32_t(std::clamp(steps, 0.0, double(MaxUsableRaw(p.at.width))));
}

// One entry of a frame written from values: a parameter in metric units or a
// status field's state.
struct Setting {
  Setting(const Parameter& p, double metric) : what(&p), value(metric) {}
  Setting(const StatusField& f, unsigned state) : what(&f), value(state) {}
  std::variant<const Parameter*, const StatusField*> what;
  double value;
};

// Data bytes with the given settings written over `others`, which holds the
// bytes of parameters the catalogue does not describe (by default 0xFF,
// J1939's "not available").
inline std::array<uint8_t, 8> DataOf(std::initializer_list<Setting> settings,
                                     std::array<uint8_t, 8> others = NotAvailableData()) {
  for (const Setting& s : settings) {
    if (const auto* p = std::get_if<const Parameter*>(&s.what)) {
      PutRaw(others, (*p)->at, RawFor(**p, s.value));
    } else {
      PutStatus(others, *std::get<const StatusField*>(s.what), unsigned(s.value));
    }
  }
  return others;
}

}  // namespace dashvell::j1939
