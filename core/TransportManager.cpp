#include "core/TransportManager.h"

#include <algorithm>
#include <cstring>

namespace dashvell {

TransportManager::TransportManager()
    : buffers_(new uint8_t[(size_t(kAddressCount) + kDirectedSlots) * j1939::kBamMaxSize]) {}

TransportManager::Transfer* TransportManager::Find(uint8_t source, uint8_t destination, bool make,
                                                   uint8_t** buffer) {
  if (destination == j1939::kGlobalAddress) {
    *buffer = buffers_.get() + size_t(source) * j1939::kBamMaxSize;
    return &broadcast_[source];
  }
  Transfer* slot = nullptr;
  for (Transfer& t : directed_) {
    if (t.open && t.source == source && t.destination == destination) slot = &t;
  }
  if (!slot && make) {
    // A free slot, else the one that waited longest for its next packet.
    slot = std::min_element(directed_.begin(), directed_.end(),
                            [this](const Transfer& a, const Transfer& b) {
                              if (a.open != b.open) return !a.open;
                              return nowMs_ - a.lastMs > nowMs_ - b.lastMs;
                            });
  }
  if (slot) {
    const size_t index = size_t(kAddressCount) + size_t(slot - directed_.data());
    *buffer = buffers_.get() + index * j1939::kBamMaxSize;
  }
  return slot;
}

void TransportManager::Handle(const j1939::IdentifierFields& id, DataBytes data) {
  const uint8_t destination = id.ps;
  uint8_t* buffer = nullptr;
  if (id.pf == kTpCmFormat) {
    const auto control = uint8_t(j1939::RawOf(data, j1939::kTpCmControl));
    switch (control) {
      case j1939::kBamControl:
        Open(*Find(id.sa, destination, true, &buffer), TransferMode::kBroadcast, destination, id.sa,
             data);
        return;
      case j1939::kRtsControl:
        // A connection joins two controllers; one "to everyone" is no
        // connection at all.
        if (destination == j1939::kGlobalAddress) return;
        Open(*Find(id.sa, destination, true, &buffer), TransferMode::kConnection, destination,
             id.sa, data);
        return;
      case j1939::kCtsControl:
      case j1939::kEndOfMessageAckControl:
        // The responder answers the originator.
        if (destination != j1939::kGlobalAddress)
          OnConnectionControl(control, destination, id.sa, data);
        return;
      case j1939::kAbortControl:
        // Either side may abort: the originator its own connection, the
        // responder the one it receives.
        if (destination == j1939::kGlobalAddress) return;
        OnConnectionControl(control, id.sa, destination, data);
        OnConnectionControl(control, destination, id.sa, data);
        return;
      default:
        return;
    }
  }
  Transfer* t = Find(id.sa, destination, false, &buffer);
  if (t && t->open) OnPacket(*t, buffer, data);
}

void TransportManager::Open(Transfer& t, TransferMode mode, uint8_t destination, uint8_t source,
                            DataBytes data) {
  const uint32_t size = j1939::RawOf(data, j1939::kTpCmMessageSize);
  const uint32_t packets = j1939::RawOf(data, j1939::kTpCmPacketCount);
  // A new announcement or request ends whatever the source was sending
  // there; one that contradicts itself opens nothing, since its packets
  // could not be placed.
  if (size < j1939::kBamMinSize || size > j1939::kBamMaxSize ||
      packets != j1939::BamPacketsFor(size)) {
    t.open = false;
    return;
  }
  t = Transfer{true,
               mode,
               source,
               destination,
               uint8_t(packets),
               1,
               uint16_t(size),
               j1939::RawOf(data, j1939::kTpCmPgn),
               nowMs_};
  NoteDeadline(nowMs_ + j1939::kBamPacketTimeoutMs);
}

void TransportManager::OnConnectionControl(uint8_t control, uint8_t originator, uint8_t responder,
                                           DataBytes data) {
  uint8_t* buffer = nullptr;
  Transfer* t = Find(originator, responder, false, &buffer);
  if (!t || !t->open || t->mode != TransferMode::kConnection) return;
  // Another group's control is about another connection.
  if (j1939::RawOf(data, j1939::kTpCmPgn) != t->pgn) return;
  switch (control) {
    case j1939::kCtsControl: {
      // Zero packets holds the connection open; otherwise the packets from
      // the one named on are sent next: again, when it is one already seen.
      // One beyond what was seen means packets this observer missed.
      if (j1939::RawOf(data, j1939::kTpCmCtsPackets) != 0) {
        const uint32_t from = j1939::RawOf(data, j1939::kTpCmCtsNextPacket);
        if (from < 1 || from > t->packets || from > t->next) {
          t->open = false;
          return;
        }
        t->next = uint16_t(from);
      }
      Touch(*t);
      return;
    }
    case j1939::kEndOfMessageAckControl:
      // The responder has the whole message; so has this observer when it
      // saw every packet.
      if (t->next > t->packets) {
        Deliver(*t, buffer);
      } else {
        t->open = false;
      }
      return;
    default:  // abort
      t->open = false;
      return;
  }
}

void TransportManager::OnPacket(Transfer& t, uint8_t* buffer, DataBytes data) {
  const uint32_t sequence = j1939::RawOf(data, j1939::kTpDtSequence);
  if (sequence != t.next || sequence > t.packets) {
    // Missing, repeated or out of order. A broadcast cannot be trusted any
    // more; in a connection the responder may clear those packets again,
    // and until it does nothing more is taken.
    if (t.mode == TransferMode::kBroadcast) t.open = false;
    return;
  }
  constexpr size_t kPerPacket = j1939::kTpDtMessageBytes.width;
  std::memcpy(buffer + (sequence - 1) * kPerPacket,
              data.data() + j1939::kTpDtMessageBytes.firstByte - 1, kPerPacket);
  ++t.next;
  Touch(t);
  // A connection's message is whole when the responder acknowledges it.
  if (t.mode == TransferMode::kBroadcast && sequence == t.packets) Deliver(t, buffer);
}

void TransportManager::Deliver(Transfer& t, const uint8_t* buffer) {
  t.open = false;
  const TransportMessage message{
      t.pgn, t.source, t.destination, std::span<const uint8_t>(buffer, t.size), t.mode, nowMs_};
  for (TransportListener* listener : listeners_) listener->OnTransportMessage(message);
}

void TransportManager::Touch(Transfer& t) {
  t.lastMs = nowMs_;
  NoteDeadline(nowMs_ + j1939::kBamPacketTimeoutMs);
}

void TransportManager::NoteDeadline(uint32_t atMs) {
  // Signed differences of the wrapping counter order moments up to 24 days
  // apart.
  if (!deadline_ || int32_t(atMs - deadlineMs_) < 0) deadlineMs_ = atMs;
  deadline_ = true;
}

void TransportManager::AdvanceTo(uint32_t nowMs) {
  nowMs_ = nowMs;
  if (!deadline_ || int32_t(nowMs - deadlineMs_) <= 0) return;
  deadline_ = false;
  // Differences of the wrapping counter stay right across its wrap.
  auto age = [&](Transfer& t) {
    if (!t.open) return;
    if (nowMs - t.lastMs > j1939::kBamPacketTimeoutMs) {
      t.open = false;
    } else {
      NoteDeadline(t.lastMs + j1939::kBamPacketTimeoutMs);
    }
  };
  for (Transfer& t : broadcast_) age(t);
  for (Transfer& t : directed_) age(t);
}

void TransportManager::Clear() {
  broadcast_ = {};
  directed_ = {};
  nowMs_ = 0;
  deadline_ = false;
}

void TransportManager::Save(SnapshotWriter& out) const {
  out.Put(nowMs_);
  const auto open = uint16_t(TransfersUnderWay());
  out.Put(open);
  auto save = [&](const Transfer& t, size_t index) {
    if (!t.open) return;
    out.Put(uint16_t(index));
    out.Put(t);
    // Packets 1 to next - 1 arrived: only their bytes were ever written.
    const size_t carried = size_t(t.next - 1) * size_t(j1939::kTpDtMessageBytes.width);
    out.PutList(std::span<const uint8_t>(buffers_.get() + index * j1939::kBamMaxSize, carried));
  };
  for (size_t i = 0; i < broadcast_.size(); ++i) save(broadcast_[i], i);
  for (size_t i = 0; i < directed_.size(); ++i) save(directed_[i], size_t(kAddressCount) + i);
}

bool TransportManager::Restore(SnapshotReader& in) {
  Clear();
  uint16_t open = 0;
  if (!in.Get(nowMs_) || !in.Get(open)) return false;
  for (uint16_t n = 0; n < open; ++n) {
    uint16_t index = 0;
    Transfer t{};
    size_t carried = 0;
    if (!in.Get(index) || !in.Get(t) || index >= kAddressCount + kDirectedSlots || !t.open ||
        t.size > j1939::kBamMaxSize || t.packets != j1939::BamPacketsFor(t.size) || t.next < 1 ||
        t.next > t.packets ||
        !in.GetList(buffers_.get() + size_t(index) * j1939::kBamMaxSize, j1939::kBamMaxSize,
                    carried) ||
        carried != size_t(t.next - 1) * size_t(j1939::kTpDtMessageBytes.width)) {
      Clear();
      return false;
    }
    (index < kAddressCount ? broadcast_[index] : directed_[index - kAddressCount]) = t;
    NoteDeadline(t.lastMs + j1939::kBamPacketTimeoutMs);
  }
  return true;
}

void TransportManager::Subscribe(TransportListener* listener) {
  if (std::find(listeners_.begin(), listeners_.end(), listener) == listeners_.end())
    listeners_.push_back(listener);
}

void TransportManager::Unsubscribe(TransportListener* listener) {
  listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), listener), listeners_.end());
}

size_t TransportManager::TransfersUnderWay() const {
  auto open = [](const Transfer& t) { return t.open; };
  return size_t(std::count_if(broadcast_.begin(), broadcast_.end(), open) +
                std::count_if(directed_.begin(), directed_.end(), open));
}

}  // namespace dashvell
