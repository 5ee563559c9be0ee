// The layouts of J1939-21's network messages that the panel and its tools
// use: the transport protocol's connection management (TP.CM: broadcast
// announcements and the connection mode's handshake) and data transfer
// (TP.DT) frames, and the request; and the one packetizer, which cuts a
// message into the frames of a broadcast (BAM).
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "core/j1939/DataAccess.h"
#include "core/j1939/Frame.h"
#include "core/j1939/Identifier.h"
#include "core/j1939/ParameterGroups.h"

namespace dashvell::j1939 {

// TP.CM: a control byte, then for a broadcast announce message (BAM) the
// message size, the number of packets, a reserved byte (0xFF) and the PGN
// of the message that follows.
inline constexpr Position kTpCmControl{1, 1};
inline constexpr uint8_t kBamControl = 32;
inline constexpr Position kTpCmMessageSize{2, 2};
inline constexpr Position kTpCmPacketCount{4, 1};
inline constexpr Position kTpCmPgn{6, 3};

// Connection mode (RTS/CTS) between two controllers: the originator asks to
// send (RTS: size, packet count and PGN where a BAM has them, byte 5 the
// most packets it takes per CTS); the responder clears packets (CTS: byte 2
// how many, 0 to hold the connection open, byte 3 the number of the next
// one, which may go back to have packets sent again); the originator sends
// them as TP.DT to the responder; the responder acknowledges the whole
// message (end of message acknowledgement: size, packet count, PGN). Either
// side may abort (byte 2 the reason). Every one carries the PGN in bytes
// 6-8.
inline constexpr uint8_t kRtsControl = 16;
inline constexpr uint8_t kCtsControl = 17;
inline constexpr uint8_t kEndOfMessageAckControl = 19;
inline constexpr uint8_t kAbortControl = 255;
inline constexpr Position kTpCmCtsPackets{2, 1};
inline constexpr Position kTpCmCtsNextPacket{3, 1};
inline constexpr Position kTpCmAbortReason{2, 1};

// TP.DT: a sequence number from 1, then the next seven bytes of the message.
inline constexpr Position kTpDtSequence{1, 1};
inline constexpr Position kTpDtMessageBytes{2, 7};

// What a transfer (BAM or connection mode) may carry: more than one
// frame's 8 bytes, at most 255 packets of 7; the announced packet count is
// the size in whole packets.
inline constexpr uint16_t kBamMinSize = 9;
inline constexpr uint16_t kBamMaxSize = 255 * 7;  // 1785
constexpr uint32_t BamPacketsFor(uint32_t messageSize) {
  return (messageSize + kTpDtMessageBytes.width - 1) / kTpDtMessageBytes.width;
}
// A receiver gives a transfer up when its next packet is later than this
// (T1); an observer of a connection gives it up when nothing of it (a
// packet, a CTS, a hold) came for this long.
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

// The frames that broadcast `message` of `group` from `source`: the
// announcement (TP.CM), then packets 1 to n (TP.DT) of seven message bytes
// each, the last one filled out with 0xFF; all at their groups' default
// priority, to the global address. Nothing when the message is shorter than
// kBamMinSize or longer than kBamMaxSize. For the programs that play a bus:
// the panel itself only receives.
inline std::vector<CanFrame> BamFrames(std::span<const uint8_t> message,
                                       const ParameterGroup& group, uint8_t source) {
  std::vector<CanFrame> frames;
  if (message.size() < kBamMinSize || message.size() > kBamMaxSize) return frames;
  const uint32_t packets = BamPacketsFor(uint32_t(message.size()));
  frames.reserve(packets + 1);
  CanFrame announcement;
  announcement.id = IdentifierOf(kTpCm, source);
  announcement.data = BamAnnouncement(uint16_t(message.size()), uint8_t(packets), group.pgn);
  frames.push_back(announcement);
  const size_t perPacket = size_t(kTpDtMessageBytes.width);
  for (uint32_t p = 0; p < packets; ++p) {
    CanFrame packet;  // every byte 0xFF until written
    packet.id = IdentifierOf(kTpDt, source);
    PutRaw(packet.data, kTpDtSequence, p + 1);
    const size_t at = p * perPacket;
    std::copy_n(message.begin() + long(at), std::min(perPacket, message.size() - at),
                packet.data.begin() + (kTpDtMessageBytes.firstByte - 1));
    frames.push_back(packet);
  }
  return frames;
}

}  // namespace dashvell::j1939
