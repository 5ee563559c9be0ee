// One J1939 frame as every source hands it on (the gateway's records, CAN
// adapters, candump logs, recordings): the 29-bit identifier, the data
// length 0 to 8 with the data bytes, and the time stamp the source gave it.
#pragma once

#include <array>
#include <cstdint>

#include "core/J1939Raw.h"

namespace dashvell {

struct CanFrame {
  uint32_t id = 0;  // 29-bit identifier (J1939-21), see ParseIdentifier
  // Data bytes beyond `length` read 0xFF, J1939's "not available", so that
  // decoders can always take eight.
  std::array<uint8_t, 8> data = NotAvailableData();
  uint8_t length = 8;  // 0 to 8
  // Microseconds on the source's own clock (candump and SocketCAN: since
  // 1970); 0 when the source gave none.
  uint64_t timestampUs = 0;

  DataBytes Data() const { return DataBytes(data); }

  // The same frame: identifier, length and data. Where and when it was seen
  // is no part of what was sent.
  friend bool operator==(const CanFrame& a, const CanFrame& b) {
    return a.id == b.id && a.length == b.length && a.data == b.data;
  }
};

inline constexpr uint32_t kCanIdMask = 0x1FFFFFFF;  // the 29 identifier bits
inline constexpr uint8_t kMaxCanDataLength = 8;

}  // namespace dashvell
