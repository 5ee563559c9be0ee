// The three senders whose messages the panel decodes, and which J1939 source
// addresses belong to each: PDU1 (transport) and PDU2 (broadcast) differ.
#pragma once

#include <cstdint>
#include <optional>

#include "core/j1939/Addresses.h"

namespace dashvell {

enum class SourceGroup : uint8_t { engine = 0, transmission = 1, brakes = 2 };

inline constexpr int kSourceGroupCount = 3;

// PDU1 frames (the transport protocol) are followed only from the engine,
// the transmission and the brakes controller.
constexpr std::optional<SourceGroup> Pdu1SourceGroup(uint8_t sourceAddress) {
  switch (sourceAddress) {
    case j1939::kEngineAddress:
      return SourceGroup::engine;
    case j1939::kTransmissionAddress:
      return SourceGroup::transmission;
    case j1939::kBrakesAddress:
      return SourceGroup::brakes;
    default:
      return std::nullopt;
  }
}

// The address of the group's controller (J1939 preferred addresses).
constexpr uint8_t SourceAddressOf(SourceGroup group) {
  switch (group) {
    case SourceGroup::transmission:
      return j1939::kTransmissionAddress;
    case SourceGroup::brakes:
      return j1939::kBrakesAddress;
    case SourceGroup::engine:
      break;
  }
  return j1939::kEngineAddress;
}

// PDU2 broadcasts also count the null address and the global address as the
// engine: some gateways and engine controllers send from them.
constexpr std::optional<SourceGroup> Pdu2SourceGroup(uint8_t sourceAddress) {
  if (sourceAddress == j1939::kNullAddress || sourceAddress == j1939::kGlobalAddress) {
    return SourceGroup::engine;
  }
  return Pdu1SourceGroup(sourceAddress);
}

// Whether a DM1 from `sourceAddress` can set the group's lamps: single
// frames (PDU2) reach the lamps from more addresses than transfers (PDU1).
constexpr bool FeedsLampsOf(uint8_t sourceAddress, SourceGroup group) {
  return Pdu2SourceGroup(sourceAddress) == group;
}

}  // namespace dashvell
