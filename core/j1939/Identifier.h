// The 29-bit J1939 identifier (J1939-21): priority, extended data page, data
// page, PDU format, PDU specific and source address, built from its parts or
// for a catalogue group at its default priority.
#pragma once

#include <cstdint>

#include "core/j1939/Addresses.h"
#include "core/j1939/ParameterGroups.h"

namespace dashvell {

// Identifier from its J1939 parts; pgn carries the data pages, the PDU format
// and the PDU specific byte (a PDU1 group's destination).
constexpr uint32_t J1939Id(uint8_t priority, uint32_t pgn, uint8_t sourceAddress) {
  return (uint32_t(priority & 7) << 26) | ((pgn & 0x3FFFF) << 8) | sourceAddress;
}

namespace j1939 {

// The identifier of `group` from `source` at the group's default priority; a
// PDU1 group goes to `destination`, everyone unless said otherwise.
constexpr uint32_t IdentifierOf(const ParameterGroup& group, uint8_t source,
                                uint8_t destination = kGlobalAddress) {
  const bool pdu1 = PduFormat(group) < kFirstPdu2Format;
  return J1939Id(group.priority, pdu1 ? AddressedTo(group, destination) : group.pgn, source);
}

}  // namespace j1939
}  // namespace dashvell
