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
  if (message.pgn != j1939::kDm1.pgn || message.destination != j1939::kGlobalAddress) return;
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
    fresh[count++] = {dtc, nowMs_};
  }
  const std::span<ActiveCode> old(ActiveOf(source), s.reporting ? s.count : 0);
  for (size_t i = 0; i < count; ++i) {
    for (const ActiveCode& was : old) {
      if (SameFault(was.dtc, fresh[i].dtc)) {
        fresh[i].firstSeenMs = was.firstSeenMs;
        break;
      }
    }
  }
  for (const ActiveCode& was : old) {
    const bool stays = std::any_of(fresh, fresh + count,
                                   [&](const ActiveCode& c) { return SameFault(c.dtc, was.dtc); });
    if (!stays) Retire(source, was, s.lastMessageMs);
  }

  const uint8_t lamp = message[j1939::kDm1LampStatusByte - 1];
  const uint8_t flash = message[j1939::kDm1FlashStatusByte - 1];
  if (!s.reporting || s.lamp != lamp || s.flash != flash ||
      !SameCodes(old, std::span<const ActiveCode>(fresh, count))) {
    ++changes_;
  }
  std::copy(fresh, fresh + count, ActiveOf(source));
  s = Source{true, lamp, flash, uint16_t(count), nowMs_};
  NoteDeadline(nowMs_ + kSourceTimeoutMs);
}

void TroubleCodeTracker::NoteDeadline(uint32_t atMs) {
  // Signed differences of the wrapping counter order moments up to 24 days
  // apart.
  if (!deadline_ || int32_t(atMs - deadlineMs_) < 0) deadlineMs_ = atMs;
  deadline_ = true;
}

void TroubleCodeTracker::Retire(uint8_t source, const ActiveCode& code, uint32_t lastSeenMs) {
  ++changes_;
  ++historyChanges_;
  const auto end = history_.begin() + long(historyCount_);
  auto it = std::find_if(history_.begin(), end, [&](const PastCode& p) {
    return p.source == source && SameFault(p.dtc, code.dtc);
  });
  if (it != end) {
    it->dtc = code.dtc;
    it->firstSeenMs = std::min(it->firstSeenMs, code.firstSeenMs);
    it->lastSeenMs = lastSeenMs;
    ++it->spells;
    return;
  }
  if (historyCount_ < kHistoryCapacity) {
    it = history_.begin() + long(historyCount_++);
  } else {
    // Full: the code seen least recently makes room.
    it = std::min_element(history_.begin(), history_.end(),
                          [&](const PastCode& a, const PastCode& b) {
                            return nowMs_ - a.lastSeenMs > nowMs_ - b.lastSeenMs;
                          });
  }
  *it = PastCode{source, code.dtc, code.firstSeenMs, lastSeenMs, 1};
}

void TroubleCodeTracker::StopReporting(uint8_t source) {
  Source& s = sources_[source];
  for (const ActiveCode& code : Codes(source)) Retire(source, code, s.lastMessageMs);
  s = Source{};
  ++changes_;
}

void TroubleCodeTracker::Clear() {
  sources_ = {};
  historyCount_ = 0;
  nowMs_ = 0;
  deadline_ = false;
  ++changes_;
  ++historyChanges_;
}

void TroubleCodeTracker::AdvanceTo(uint32_t nowMs) {
  nowMs_ = nowMs;
  if (!deadline_ || int32_t(nowMs - deadlineMs_) <= 0) return;
  deadline_ = false;
  // Differences of the wrapping counter stay right across its wrap.
  for (int a = 0; a < kAddressCount; ++a) {
    const Source& s = sources_[a];
    if (!s.reporting) continue;
    if (nowMs - s.lastMessageMs > kSourceTimeoutMs) {
      StopReporting(uint8_t(a));
    } else {
      NoteDeadline(s.lastMessageMs + kSourceTimeoutMs);
    }
  }
}

}  // namespace dashvell
