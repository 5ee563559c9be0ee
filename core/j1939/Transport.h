// The layouts of J1939-21's network messages that the panel and its tools
// use: the transport protocol's connection management (TP.CM) and data
// transfer (TP.DT) frames, and the request.
#pragma once

#include <array>
#include <cstdint>

#include "core/j1939/DataAccess.h"

namespace dashvell::j1939 {

// TP.CM: a control byte, then for a broadcast announce message (BAM) the
// message size, the number of packets, a reserved byte (0xFF) and the PGN
// of the message that follows.
inline constexpr Position kTpCmControl{1, 1};
inline constexpr uint8_t kBamControl = 32;
inline constexpr Position kTpCmMessageSize{2, 2};
inline constexpr Position kTpCmPacketCount{4, 1};
inline constexpr Position kTpCmPgn{6, 3};

// TP.DT: a sequence number from 1, then the next seven bytes of the message.
inline constexpr Position kTpDtSequence{1, 1};
inline constexpr Position kTpDtMessageBytes{2, 7};

// What a BAM may carry: more than one frame's 8 bytes, at most 255 packets
// of 7; the announced packet count is the size in whole packets.
inline constexpr uint16_t kBamMinSize = 9;
inline constexpr uint16_t kBamMaxSize = 255 * 7;  // 1785
constexpr uint32_t BamPacketsFor(uint32_t messageSize) {
  return (messageSize + kTpDtMessageBytes.width - 1) / kTpDtMessageBytes.width;
}
// Tr: a receiver gives a transfer up when its next packet is later than this.
inline constexpr uint32_t kBamPacketTimeoutMs = 750;

// Request: the PGN asked for.
inline constexpr Position kRequestedPgn{1, 3};

// A request is three bytes long on the bus: the PGN asked for, least
// significant byte first.
constexpr std::array<uint8_t, 3> RequestData(const ParameterGroup& wanted) {
  return {uint8_t(wanted.pgn), uint8_t(wanted.pgn >> 8), uint8_t(wanted.pgn >> 16)};
}

// The data of a BAM announcing `packets` packets that carry `messageSize`
// bytes of group `pgn`.
constexpr std::array<uint8_t, 8> BamAnnouncement(uint16_t messageSize, uint8_t packets,
                                                 uint32_t pgn) {
  std::array<uint8_t, 8> d = NotAvailableData();
  PutRaw(d, kTpCmControl, kBamControl);
  PutRaw(d, kTpCmMessageSize, messageSize);
  PutRaw(d, kTpCmPacketCount, packets);
  PutRaw(d, kTpCmPgn, pgn);
  return d;
}

}  // namespace dashvell::j1939
