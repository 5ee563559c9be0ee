// The 29-bit J1939 identifier (J1939-21): priority, extended data page, data
// page, PDU format, PDU specific and source address, built from its parts or
// for a catalogue group at its default priority, and taken apart again by the
// one parser everything that reads a frame uses.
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

// The fields of a 29-bit identifier. Bits 28 to 26 priority, 25 EDP, 24 DP,
// 23 to 16 PF, 15 to 8 PS, 7 to 0 SA.
struct IdentifierFields {
  uint8_t priority;
  bool edp;    // extended data page
  bool dp;     // data page
  uint8_t pf;  // PDU format
  uint8_t ps;  // PDU specific: destination (PDU1) or group extension (PDU2)
  uint8_t sa;  // source address
  // EDP, DP, PF and, for PDU2 only, PS: a PDU1 group's destination is no
  // part of its PGN.
  uint32_t pgn;

  constexpr bool Pdu1() const { return pf < kFirstPdu2Format; }
  // Where the frame is sent: PS for PDU1, everyone for PDU2.
  constexpr uint8_t Destination() const { return Pdu1() ? ps : kGlobalAddress; }
};

constexpr IdentifierFields ParseIdentifier(uint32_t id) {
  IdentifierFields f{};
  f.priority = uint8_t((id >> 26) & 7);
  f.edp = ((id >> 25) & 1) != 0;
  f.dp = ((id >> 24) & 1) != 0;
  f.pf = uint8_t(id >> 16);
  f.ps = uint8_t(id >> 8);
  f.sa = uint8_t(id);
  const uint32_t pgn = (id >> 8) & 0x3FFFF;
  f.pgn = f.Pdu1() ? (pgn & 0x3FF00) : pgn;
  return f;
}

// The PGN alone, and the source address alone, of an identifier.
constexpr uint32_t PgnOf(uint32_t id) {
  return ParseIdentifier(id).pgn;
}
constexpr uint8_t SourceOf(uint32_t id) {
  return uint8_t(id);
}

// A PGN as J1939 numbers its group, from a PGN field that may carry a PDU1
// group's destination (as a transfer's announcement or a user may write
// it): the destination byte is cleared.
constexpr uint32_t GroupPgn(uint32_t pgnField) {
  return PgnOf(J1939Id(0, pgnField, 0));
}

// The identifier of `group` from `source` at the group's default priority; a
// PDU1 group goes to `destination`, everyone unless said otherwise.
constexpr uint32_t IdentifierOf(const ParameterGroup& group, uint8_t source,
                                uint8_t destination = kGlobalAddress) {
  const bool pdu1 = PduFormat(group) < kFirstPdu2Format;
  return J1939Id(group.priority, pdu1 ? AddressedTo(group, destination) : group.pgn, source);
}

}  // namespace j1939
}  // namespace dashvell
