// The active trouble codes (DM1) of every controller on the bus, from single
// frames and from whole BAM transfers (J1939-21, reassembled by the transport
// manager), and the codes that went inactive during the run. Fed every
// decoded frame and every whole transfer; all storage is reserved at
// construction and the pages of sources that never send stay untouched.
// Time is an input: until AdvanceTo is first called nothing ever times out.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "core/J1939Raw.h"
#include "core/StateSnapshot.h"
#include "core/TransportManager.h"
#include "core/j1939/Addresses.h"
#include "core/j1939/Diagnostics.h"
#include "core/j1939/ParameterGroups.h"
#include "core/j1939/Transport.h"

namespace dashvell {

class TroubleCodeTracker final : public TransportListener {
 public:
  static constexpr int kAddressCount = 256;
  // A DM1 of the largest BAM: two lamp bytes, then whole codes.
  static constexpr size_t kMaxCodes = (j1939::kBamMaxSize - 2) / j1939::kDtcBytes;  // 445
  static constexpr size_t kHistoryCapacity = 256;
  // A controller that sends no DM1 for this long has stopped reporting.
  static constexpr uint32_t kSourceTimeoutMs = 3000;

  // An active code, the time of the first message that held it (in its
  // first spell, when it was active before in the run) and how many spells
  // it had before this one.
  struct ActiveCode {
    j1939::Dtc dtc;
    uint32_t firstSeenMs;
    uint32_t earlierSpells;
  };
  // A code that was active earlier in the run and is not active now: from
  // the first to the last message that held it, and in how many separate
  // spells. A code that becomes active again leaves the history and takes
  // its times with it.
  struct PastCode {
    uint8_t source;
    j1939::Dtc dtc;
    uint32_t firstSeenMs;
    uint32_t lastSeenMs;
    uint32_t spells;
  };

  TroubleCodeTracker();
  TroubleCodeTracker(const TroubleCodeTracker&) = delete;
  TroubleCodeTracker& operator=(const TroubleCodeTracker&) = delete;

  // Every decoded frame, in order: a single-frame DM1 is a whole message.
  // Anything else costs a comparison.
  void OnFrame(const j1939::IdentifierFields& id, DataBytes data) {
    if (id.pf == kDm1Format && id.ps == kDm1Extension && !id.edp && !id.dp) {
      ApplyMessage(id.sa, data.data(), data.size());
    }
  }
  // A whole transfer: a DM1 broadcast (BAM) to everyone or to the
  // instrument cluster.
  void OnTransportMessage(const TransportMessage& message) override;

  // Forgets every controller and past code and the time, as a new tracker
  // would, keeping the storage.
  void Clear();

  // For a checkpoint: the time, the controllers that report with their lamps
  // and codes, and the history. Restore puts exactly that back, forgetting
  // everything before, and moves Changes and HistoryChanges on so that
  // readers redraw; bytes that do not read leave it cleared and give false.
  void Save(SnapshotWriter& out) const;
  bool Restore(SnapshotReader& in);

  // The millisecond counter now; moves the codes of controllers that stopped
  // reporting to history. Looks through the sources only once the earliest
  // such moment has come.
  void AdvanceTo(uint32_t nowMs);

  // While frames are held back (self-test), no controller can be heard, so
  // none ages: the time from Hold(true) to Hold(false) does not count as
  // silence. The times shown (first and last seen) are not moved.
  void Hold(bool held);
  bool Held() const { return held_; }

  // Whether the controller at `address` has sent a DM1 that still stands.
  bool Reporting(uint8_t address) const { return sources_[address].reporting; }
  // Its last DM1's lamp status byte and flash byte.
  uint8_t LampStatus(uint8_t address) const { return sources_[address].lamp; }
  uint8_t FlashStatus(uint8_t address) const { return sources_[address].flash; }
  // Its active codes, in the order of its last DM1; the filler is no code.
  std::span<const ActiveCode> Codes(uint8_t address) const {
    return {ActiveOf(address), sources_[address].count};
  }
  uint32_t LastMessageMs(uint8_t address) const { return sources_[address].lastMessageMs; }

  // Codes no longer active, at most kHistoryCapacity, the least recently
  // seen evicted first; in no particular order.
  std::span<const PastCode> History() const { return {history_.data(), historyCount_}; }

  // Moves on whenever anything above changes: readers redraw only then.
  uint64_t Changes() const { return changes_; }
  // Moves on whenever the history changes.
  uint64_t HistoryChanges() const { return historyChanges_; }

  // Bytes reserved at construction.
  static constexpr size_t ReservedBytes() {
    return sizeof(TroubleCodeTracker) + size_t(kAddressCount + 1) * kMaxCodes * sizeof(ActiveCode);
  }

 private:
  static constexpr uint8_t kDm1Format = j1939::PduFormat(j1939::kDm1);
  static constexpr uint8_t kDm1Extension = uint8_t(j1939::kDm1.pgn);
  struct Source {
    bool reporting;
    uint8_t lamp;
    uint8_t flash;
    uint16_t count;
    uint32_t lastMessageMs;
    // The last message, moved on by the time frames were held back since:
    // what silence is measured from.
    uint32_t heardMs;
  };

  // One whole DM1 message from `source`.
  void ApplyMessage(uint8_t source, const uint8_t* message, size_t size);
  void Retire(uint8_t source, const ActiveCode& code, uint32_t lastSeenMs);
  // Takes the code of `source` out of the history, if it is there, into
  // `code`'s times; true when it was there.
  bool Revive(uint8_t source, ActiveCode& code);
  void StopReporting(uint8_t source);
  // Something may time out after `atMs`.
  void NoteDeadline(uint32_t atMs);

  ActiveCode* ActiveOf(uint8_t address) { return codes_.get() + size_t(address) * kMaxCodes; }
  const ActiveCode* ActiveOf(uint8_t address) const {
    return codes_.get() + size_t(address) * kMaxCodes;
  }

  std::array<Source, kAddressCount> sources_{};
  // Left uninitialised: each is read only as far as it was written.
  std::unique_ptr<ActiveCode[]> codes_;  // kMaxCodes per source, then a scratch list
  std::array<PastCode, kHistoryCapacity> history_{};
  size_t historyCount_ = 0;
  uint32_t nowMs_ = 0;
  // The earliest moment after which a transfer or a source may time out;
  // never later than the true one.
  uint32_t deadlineMs_ = 0;
  bool deadline_ = false;
  bool held_ = false;
  uint32_t heldSinceMs_ = 0;
  uint64_t changes_ = 0;
  uint64_t historyChanges_ = 0;
};

}  // namespace dashvell
