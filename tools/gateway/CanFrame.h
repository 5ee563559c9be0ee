// One CAN frame as the gateway relays it: the 29-bit identifier and eight data
// bytes (shorter frames are padded with 0xFF, J1939's "not used").
#pragma once

#include <array>
#include <cstdint>

#include "core/J1939Raw.h"
#include "core/j1939/ParameterGroups.h"

namespace dashvell {

struct CanFrame {
  uint32_t id = 0;
  std::array<uint8_t, 8> data = NotAvailableData();
  bool operator==(const CanFrame&) const = default;
};

// The parameter group of a 29-bit identifier (PS folded in for PDU2 only).
constexpr uint32_t PgnOf(uint32_t id) {
  uint32_t pf = (id >> 16) & 0xFF;
  uint32_t pgn = (id >> 8) & 0x3FFFF;
  return pf < j1939::kFirstPdu2Format ? (pgn & 0x3FF00) : pgn;
}
constexpr uint8_t SourceOf(uint32_t id) {
  return uint8_t(id);
}

}  // namespace dashvell
