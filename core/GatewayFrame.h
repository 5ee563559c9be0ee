// One 20-byte gateway record that passed the checksum, and the J1939 frame it
// carries: the gateway is one producer of frames among others.
#pragma once

#include <array>
#include <cstdint>

#include "core/j1939/Frame.h"

namespace dashvell {

struct GatewayFrame {
  // Bytes 0 to 4, 9, 18 and 19 only carry the checksum; 5 to 8 hold the
  // 29-bit identifier; 10 to 17 are J1939 data bytes 1 to 8.
  std::array<uint8_t, 20> bytes{};

  // The frame: the 29-bit identifier without byte 6 bits 4..2, and all eight
  // data bytes (the record has no length field). The record carries no time
  // stamp; the receiver knows when it came.
  CanFrame ToCanFrame() const {
    CanFrame f;
    f.id = uint32_t(bytes[5]) << 21 | uint32_t(bytes[6] >> 5) << 18 | uint32_t(bytes[6] & 3) << 16 |
           uint32_t(bytes[7]) << 8 | bytes[8];
    for (size_t i = 0; i < f.data.size(); ++i) f.data[i] = bytes[10 + i];
    return f;
  }
};

}  // namespace dashvell
