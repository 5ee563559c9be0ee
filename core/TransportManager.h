// Reassembles the J1939-21 transport transfers seen on the bus into whole
// messages: broadcast (BAM) transfers of every source, and connection-mode
// transfers (RTS, CTS, TP.DT, end of message acknowledgement, abort)
// observed passing between two other controllers, one per source and
// destination, as the standard allows. Both have the same bounds (9 to
// 1785 bytes) and the same timeout. Whoever wants messages longer than
// eight bytes (the trouble codes, live data) listens here instead of
// following packets itself. All storage is reserved at construction; time is
// an input, and until AdvanceTo is first called nothing times out.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "core/J1939Raw.h"
#include "core/StateSnapshot.h"
#include "core/j1939/Identifier.h"
#include "core/j1939/Transport.h"

namespace dashvell {

// How a message travelled: announced and broadcast (BAM, to everyone or, out
// of the standard, to one controller), or through a connection between two
// controllers, acknowledged by the receiver.
enum class TransferMode : uint8_t { kBroadcast, kConnection };

// One whole message that arrived in a transfer.
struct TransportMessage {
  uint32_t pgn;                    // as announced, all 24 bits
  uint8_t source;                  // the sender
  uint8_t destination;             // where the transfer was addressed (255: everyone)
  std::span<const uint8_t> bytes;  // the announced size, valid during the call
  TransferMode mode;
  uint32_t atMs;  // the time of the frame that completed it
};

class TransportListener {
 public:
  virtual ~TransportListener() = default;
  virtual void OnTransportMessage(const TransportMessage& message) = 0;
};

class TransportManager {
 public:
  static constexpr int kAddressCount = 256;
  // Transfers addressed to one controller rather than to everyone (the
  // connections, and broadcasts to one controller): at most this many at
  // once (the one that waited longest gives way).
  static constexpr size_t kDirectedSlots = 16;

  TransportManager();
  TransportManager(const TransportManager&) = delete;
  TransportManager& operator=(const TransportManager&) = delete;

  // Every frame, in order, at the time last given to AdvanceTo; anything but
  // TP.CM and TP.DT costs a comparison.
  void OnFrame(const j1939::IdentifierFields& id, DataBytes data) {
    if (id.edp || id.dp || (id.pf != kTpCmFormat && id.pf != kTpDtFormat)) return;
    Handle(id, data);
  }

  // The millisecond counter now: drops transfers whose next packet is late
  // (J1939-21's Tr). Looks through them only once the earliest such moment
  // has come.
  void AdvanceTo(uint32_t nowMs);

  // Forgets every transfer and the time, keeping the storage.
  void Clear();

  // For a checkpoint: the time and every transfer under way with the bytes
  // it carried so far. Restore puts exactly that back, forgetting whatever
  // was under way; bytes that do not read leave it cleared and give false.
  void Save(SnapshotWriter& out) const;
  bool Restore(SnapshotReader& in);

  // Listeners are told of each whole message, in subscription order.
  void Subscribe(TransportListener* listener);
  void Unsubscribe(TransportListener* listener);

  // Transfers under way, for tests, the fuzzer and the Link tab.
  size_t TransfersUnderWay() const;

  static constexpr size_t ReservedBytes() {
    return sizeof(TransportManager) + (size_t(kAddressCount) + kDirectedSlots) * j1939::kBamMaxSize;
  }

 private:
  static constexpr uint8_t kTpCmFormat = j1939::PduFormat(j1939::kTpCm);
  static constexpr uint8_t kTpDtFormat = j1939::PduFormat(j1939::kTpDt);

  struct Transfer {
    bool open;
    TransferMode mode;
    uint8_t source;
    uint8_t destination;
    uint8_t packets;  // announced
    // The sequence number expected: every packet before it is in the buffer.
    uint16_t next;
    uint16_t size;  // announced message size
    uint32_t pgn;
    uint32_t lastMs;  // announcement, last packet or, in a connection, last CTS
  };

  void Handle(const j1939::IdentifierFields& id, DataBytes data);
  // An announcement (BAM) or a request to send (RTS) opens the transfer.
  void Open(Transfer& t, TransferMode mode, uint8_t destination, uint8_t source, DataBytes data);
  // The responder's answers (CTS, end of message acknowledgement) and an
  // abort from either side, to the connection from originator to responder.
  void OnConnectionControl(uint8_t control, uint8_t originator, uint8_t responder, DataBytes data);
  void OnPacket(Transfer& t, uint8_t* buffer, DataBytes data);
  void Deliver(Transfer& t, const uint8_t* buffer);
  void Touch(Transfer& t);
  // The transfer from `source` to `destination`: the broadcast one of the
  // source, or a directed slot (made when `make`, else null when none).
  Transfer* Find(uint8_t source, uint8_t destination, bool make, uint8_t** buffer);
  void NoteDeadline(uint32_t atMs);

  std::array<Transfer, kAddressCount> broadcast_{};
  std::array<Transfer, kDirectedSlots> directed_{};
  // Left uninitialised: each is read only as far as it was written.
  std::unique_ptr<uint8_t[]> buffers_;  // kAddressCount broadcast, then the slots
  std::vector<TransportListener*> listeners_;
  uint32_t nowMs_ = 0;
  uint32_t deadlineMs_ = 0;
  bool deadline_ = false;
};

}  // namespace dashvell
