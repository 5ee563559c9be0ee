#include "core/TroubleCodeTracker.h"

#include <algorithm>
#include <cstring>

namespace dashvell {
namespace {

bool SameFault(const j1939::Dtc& a, const j1939::Dtc& b) {
  return a.spn == b.spn && a.fmi == b.fmi;
}

bool SameCodes(std::span<const TroubleCodeTracker::ActiveCode> a,
               std::span<const TroubleCodeTracker::ActiveCode> b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](const auto& x, const auto& y) { return x.dtc == y.dtc; });
}

}  // namespace

TroubleCodeTracker::TroubleCodeTracker()
    : codes_(new ActiveCode[size_t(kAddressCount + 1) * kMaxCodes]) {}

void TroubleCodeTracker::OnTransportMessage(const TransportMessage& message) {
  // The lamps follow DM1 broadcasts (BAM) sent to everyone and to the
  // instrument cluster, so every lamp they light has its codes here; a DM1
  // passed through a connection lights none and is not taken either.
  if (message.pgn != j1939::kDm1.pgn || message.mode != TransferMode::kBroadcast) return;
  if (message.destination != j1939::kGlobalAddress &&
      message.destination != j1939::kInstrumentClusterAddress) {
    return;
  }
  ApplyMessage(message.source, message.bytes.data(), message.bytes.size());
}

void TroubleCodeTracker::ApplyMessage(uint8_t source, const uint8_t* message, size_t size) {
  Source& s = sources_[source];
  // The new list goes to the scratch list first: codes still active keep the
  // time they were first seen, the others go to history.
  ActiveCode* fresh = ActiveOf(0) + size_t(kAddressCount) * kMaxCodes;
  size_t count = 0;
  for (size_t at = j1939::kDm1FirstCodeByte - 1; at + j1939::kDtcBytes <= size;
       at += j1939::kDtcBytes) {
    const j1939::Dtc dtc = j1939::DtcAt(message + at);
    if (j1939::IsNoCodeFiller(dtc.spn)) continue;
    fresh[count++] = {dtc, nowMs_, 0};
  }
  const std::span<ActiveCode> old(ActiveOf(source), s.reporting ? s.count : 0);
  bool revived = false;
  for (size_t i = 0; i < count; ++i) {
    const auto was = std::find_if(old.begin(), old.end(), [&](const ActiveCode& c) {
      return SameFault(c.dtc, fresh[i].dtc);
    });
    if (was != old.end()) {
      fresh[i].firstSeenMs = was->firstSeenMs;
      fresh[i].earlierSpells = was->earlierSpells;
    } else {
      revived |= Revive(source, fresh[i]);
    }
  }
  for (const ActiveCode& was : old) {
    const bool stays = std::any_of(fresh, fresh + count,
                                   [&](const ActiveCode& c) { return SameFault(c.dtc, was.dtc); });
    if (!stays) Retire(source, was, s.lastMessageMs);
  }

  const uint8_t lamp = message[j1939::kDm1LampStatusByte - 1];
  const uint8_t flash = message[j1939::kDm1FlashStatusByte - 1];
  if (revived || !s.reporting || s.lamp != lamp || s.flash != flash ||
      !SameCodes(old, std::span<const ActiveCode>(fresh, count))) {
    ++changes_;
  }
  std::copy(fresh, fresh + count, ActiveOf(source));
  s = Source{true, lamp, flash, uint16_t(count), nowMs_, nowMs_};
  NoteDeadline(nowMs_ + kSourceTimeoutMs);
}

void TroubleCodeTracker::NoteDeadline(uint32_t atMs) {
  // Signed differences of the wrapping counter order moments up to 24 days
  // apart.
  if (!deadline_ || int32_t(atMs - deadlineMs_) < 0) deadlineMs_ = atMs;
  deadline_ = true;
}

bool TroubleCodeTracker::Revive(uint8_t source, ActiveCode& code) {
  const auto end = history_.begin() + long(historyCount_);
  const auto it = std::find_if(history_.begin(), end, [&](const PastCode& p) {
    return p.source == source && SameFault(p.dtc, code.dtc);
  });
  if (it == end) return false;
  code.firstSeenMs = it->firstSeenMs;
  code.earlierSpells = it->spells;
  // The history keeps no order: the last entry fills the gap.
  *it = history_[--historyCount_];
  ++historyChanges_;
  return true;
}

void TroubleCodeTracker::Retire(uint8_t source, const ActiveCode& code, uint32_t lastSeenMs) {
  ++changes_;
  ++historyChanges_;
  // A code is never active and in the history at once (Revive), so it gets
  // an entry of its own, with the first-seen time and spells it carried.
  auto it = history_.begin();
  if (historyCount_ < kHistoryCapacity) {
    it = history_.begin() + long(historyCount_++);
  } else {
    // Full: the code seen least recently makes room.
    it = std::min_element(history_.begin(), history_.end(),
                          [&](const PastCode& a, const PastCode& b) {
                            return nowMs_ - a.lastSeenMs > nowMs_ - b.lastSeenMs;
                          });
  }
  *it = PastCode{source, code.dtc, code.firstSeenMs, lastSeenMs, code.earlierSpells + 1};
}

void TroubleCodeTracker::StopReporting(uint8_t source) {
  Source& s = sources_[source];
  for (const ActiveCode& code : Codes(source)) Retire(source, code, s.lastMessageMs);
  s = Source{};
  ++changes_;
}

void TroubleCodeTracker::Clear() {
  sources_ = {};
  held_ = false;
  historyCount_ = 0;
  nowMs_ = 0;
  deadline_ = false;
  ++changes_;
  ++historyChanges_;
}

void TroubleCodeTracker::Save(SnapshotWriter& out) const {
  out.Put(nowMs_);
  out.Put(uint8_t(held_));
  out.Put(heldSinceMs_);
  const auto reporting = uint16_t(
      std::count_if(sources_.begin(), sources_.end(), [](const Source& s) { return s.reporting; }));
  out.Put(reporting);
  for (int a = 0; a < kAddressCount; ++a) {
    if (!sources_[a].reporting) continue;
    out.Put(uint8_t(a));
    out.Put(sources_[a]);
    out.PutList(Codes(uint8_t(a)));
  }
  out.PutList(History());
}

bool TroubleCodeTracker::Restore(SnapshotReader& in) {
  Clear();
  uint16_t reporting = 0;
  uint8_t held = 0;
  bool ok = in.Get(nowMs_) && in.Get(held) && in.Get(heldSinceMs_) && in.Get(reporting) &&
            reporting <= kAddressCount;
  held_ = held != 0;
  for (uint16_t n = 0; ok && n < reporting; ++n) {
    uint8_t address = 0;
    Source s{};
    size_t count = 0;
    ok = in.Get(address) && in.Get(s) && s.reporting &&
         in.GetList(ActiveOf(address), kMaxCodes, count) && count == s.count;
    if (!ok) break;
    sources_[address] = s;
    NoteDeadline(s.heardMs + kSourceTimeoutMs);
  }
  ok = ok && in.GetList(history_.data(), kHistoryCapacity, historyCount_);
  if (!ok) Clear();
  ++changes_;
  ++historyChanges_;
  return ok;
}

void TroubleCodeTracker::Hold(bool held) {
  if (held == held_) return;
  held_ = held;
  if (held) {
    heldSinceMs_ = nowMs_;
    return;
  }
  // Silence is measured as if the held time had not passed.
  const uint32_t heldFor = nowMs_ - heldSinceMs_;
  deadline_ = false;
  for (Source& s : sources_) {
    if (!s.reporting) continue;
    s.heardMs += heldFor;
    NoteDeadline(s.heardMs + kSourceTimeoutMs);
  }
}

void TroubleCodeTracker::AdvanceTo(uint32_t nowMs) {
  nowMs_ = nowMs;
  if (held_ || !deadline_ || int32_t(nowMs - deadlineMs_) <= 0) return;
  deadline_ = false;
  // Differences of the wrapping counter stay right across its wrap.
  for (int a = 0; a < kAddressCount; ++a) {
    const Source& s = sources_[a];
    if (!s.reporting) continue;
    if (nowMs - s.heardMs > kSourceTimeoutMs) {
      StopReporting(uint8_t(a));
    } else {
      NoteDeadline(s.heardMs + kSourceTimeoutMs);
    }
  }
}

}  // namespace dashvell
