// Frames written out in tests as candump shows them: the identifier and the
// data bytes, the length being the number of bytes; and gtest's printout of
// a frame in the same form, ID#DATA.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <ostream>

#include "core/j1939/Frame.h"

namespace dashvell {

inline CanFrame FrameOf(uint32_t id, std::initializer_list<uint8_t> data) {
  CanFrame f;
  f.id = id;
  f.length = uint8_t(std::min<size_t>(data.size(), kMaxCanDataLength));
  std::copy_n(data.begin(), f.length, f.data.begin());
  return f;
}

inline void PrintTo(const CanFrame& f, std::ostream* os) {
  char text[8 + 1 + 16 + 1];
  int at = std::snprintf(text, sizeof text, "%08X#", unsigned(f.id));
  for (int i = 0; i < f.length && i < kMaxCanDataLength; ++i) {
    at += std::snprintf(text + at, sizeof text - size_t(at), "%02X", f.data[i]);
  }
  *os << text;
}

}  // namespace dashvell
