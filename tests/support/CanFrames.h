// A J1939 frame for a test, written as its identifier and data bytes: the
// length is the number of bytes, the rest of the data 0xFF.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "core/j1939/Frame.h"

namespace dashvell::testing {

inline CanFrame FrameOf(uint32_t id, const std::vector<uint8_t>& data) {
  CanFrame f;
  f.id = id;
  f.length = uint8_t(std::min<size_t>(data.size(), kMaxCanDataLength));
  std::copy_n(data.begin(), f.length, f.data.begin());
  return f;
}

}  // namespace dashvell::testing
