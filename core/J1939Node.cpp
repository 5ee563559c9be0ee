#include "core/J1939Node.h"

#include <iterator>

#include "core/j1939/Addresses.h"
#include "core/j1939/Identifier.h"
#include "core/j1939/NodeName.h"
#include "core/j1939/Transport.h"

namespace dashvell {
namespace {

// The off-board service tools' address first, then the other global
// addresses below the null address, in the order they are tried.
constexpr uint8_t kCandidates[] = {j1939::kServiceToolAddress, j1939::kServiceTool2Address,
                                   j1939::kDataLoggerAddress, j1939::kExperimentalAddress,
                                   j1939::kOemAddress};
constexpr uint8_t kCandidateCount = uint8_t(std::size(kCandidates));

// `t` is at or after `since`, across the wrap of the millisecond counter.
constexpr bool Reached(uint32_t t, uint32_t since) {
  return int32_t(t - since) >= 0;
}

}  // namespace

J1939Node::J1939Node(uint64_t name) : name_(name), random_(name ^ 0x9E3779B97F4A7C15u) {}

CanFrame J1939Node::Start(uint32_t nowMs) {
  candidate_ = 0;
  answerDueMs_.reset();
  state_ = State::claiming;
  claimSentMs_ = nowMs;
  return ClaimFrom(kCandidates[candidate_]);
}

uint8_t J1939Node::Address() const {
  return HoldsAddress() ? kCandidates[candidate_] : j1939::kNullAddress;
}

CanFrame J1939Node::ClaimFrom(uint8_t source) const {
  CanFrame f;
  f.id = j1939::IdentifierOf(j1939::kAddressClaimed, source, j1939::kGlobalAddress);
  f.data = j1939::NameData(name_);
  f.length = 8;
  return f;
}

// After losing the address held: the next one, or none.
CanFrame J1939Node::ClaimNext(uint32_t nowMs) {
  if (candidate_ + 1 < kCandidateCount) {
    ++candidate_;
    state_ = State::claiming;
    claimSentMs_ = nowMs;
    return ClaimFrom(kCandidates[candidate_]);
  }
  state_ = State::cannotClaim;
  return ClaimFrom(j1939::kNullAddress);
}

void J1939Node::Settle(uint32_t nowMs) {
  if (state_ == State::claiming && Reached(nowMs, claimSentMs_ + kClaimSettleMs)) {
    state_ = State::claimed;
  }
}

std::optional<CanFrame> J1939Node::Receive(const CanFrame& frame, uint32_t nowMs) {
  Settle(nowMs);
  if (state_ == State::idle) return std::nullopt;
  const j1939::IdentifierFields f = j1939::ParseIdentifier(frame.id);
  if (f.pgn == j1939::kAddressClaimed.pgn) {
    // A NAME is eight bytes; anything shorter names no one.
    if (frame.length < 8) return std::nullopt;
    return OnClaim(f.sa, j1939::NameIn(frame.Data()), nowMs);
  }
  if (f.pgn == j1939::kRequest.pgn && frame.length >= j1939::kRequestedPgn.width &&
      j1939::RawOf(frame.Data(), j1939::kRequestedPgn) == j1939::kAddressClaimed.pgn) {
    return OnRequestForClaims(f.Destination(), nowMs);
  }
  return std::nullopt;
}

std::optional<CanFrame> J1939Node::OnClaim(uint8_t source, uint64_t name, uint32_t nowMs) {
  if (!HoldsAddress() || source != Address()) return std::nullopt;
  // Our own claim, as an adapter that echoes what it sends hands it back
  // (J1939 NAMEs are unique on a bus).
  if (name == name_) return std::nullopt;
  // The lower NAME keeps the address: ours is claimed again, so that the
  // contender hears it lost.
  if (name > name_) return ClaimFrom(Address());
  return ClaimNext(nowMs);
}

std::optional<CanFrame> J1939Node::OnRequestForClaims(uint8_t destination, uint32_t nowMs) {
  if (HoldsAddress()) {
    if (destination == j1939::kGlobalAddress || destination == Address()) {
      return ClaimFrom(Address());
    }
    return std::nullopt;
  }
  if (state_ == State::cannotClaim && destination == j1939::kGlobalAddress && !answerDueMs_) {
    answerDueMs_ = nowMs + NextDelayMs();
    return Poll(nowMs);
  }
  return std::nullopt;
}

std::optional<CanFrame> J1939Node::Poll(uint32_t nowMs) {
  Settle(nowMs);
  if (answerDueMs_ && Reached(nowMs, *answerDueMs_)) {
    answerDueMs_.reset();
    if (state_ == State::cannotClaim) return ClaimFrom(j1939::kNullAddress);
  }
  return std::nullopt;
}

std::optional<uint32_t> J1939Node::NextDueMs() const {
  if (answerDueMs_) return answerDueMs_;
  if (state_ == State::claiming) return claimSentMs_ + kClaimSettleMs;
  return std::nullopt;
}

// 0 to 153 ms in steps of 0.6 ms: 0 to 255 steps, the top eight bits of a
// 64-bit linear congruential generator (Knuth's MMIX constants).
uint32_t J1939Node::NextDelayMs() {
  random_ = random_ * 6364136223846793005u + 1442695040888963407u;
  const uint32_t steps = uint32_t(random_ >> 56);
  return steps * kMaxCannotClaimDelayMs / 255;
}

std::optional<CanFrame> J1939Node::Request(const j1939::ParameterGroup& wanted,
                                           uint8_t destination) const {
  if (!CanRequest()) return std::nullopt;
  CanFrame f;
  f.id = j1939::IdentifierOf(j1939::kRequest, Address(), destination);
  const auto data = j1939::RequestData(wanted);
  for (size_t i = 0; i < data.size(); ++i) f.data[i] = data[i];
  f.length = uint8_t(data.size());
  return f;
}

}  // namespace dashvell
