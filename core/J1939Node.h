// The dashboard as a J1939 node on a CAN bus where it may send (J1939-81,
// arbitrary address capable): before anything else it claims a source
// address, 249 first and on losing each to a lower NAME the next of 250 to
// 253, and with none left it says from the null address that it cannot
// claim and never requests. It defends its address, answers requests for
// address claimed, and builds requests (J1939-21) only once its claim has
// stood unchallenged for 250 ms. Plain state: the caller gives the time and
// every received frame, and sends the frames returned; nothing here touches
// a device, and nothing allocates.
#pragma once

#include <cstdint>
#include <optional>

#include "core/j1939/Frame.h"
#include "core/j1939/ParameterGroups.h"

namespace dashvell {

class J1939Node {
 public:
  enum class State : uint8_t {
    idle,         // not started: sends nothing, answers nothing
    claiming,     // claim sent, the contenders' 250 ms not over
    claimed,      // may send requests
    cannotClaim,  // every address lost: answers requests for address claimed only
  };

  // A claim stands when no lower NAME has contested it within this time
  // (J1939-81). The standard lets the service tools' addresses send at once;
  // waiting on every address keeps a tool plugged into a running truck from
  // sending a single request from an address a controller is about to take.
  static constexpr uint32_t kClaimSettleMs = 250;
  // A node without an address answers a request for address claimed after a
  // pseudo-random delay of 0 to 153 ms (J1939-81): two such answers carry the
  // same identifier and different NAMEs, and sent at once they would collide
  // on the bus after arbitration.
  static constexpr uint32_t kMaxCannotClaimDelayMs = 153;

  explicit J1939Node(uint64_t name);

  // Begins, or begins again after the adapter came back, with the claim for
  // 249 at `nowMs`: the frame to send.
  CanFrame Start(uint32_t nowMs);

  // Every frame received from the bus, in order, with the time it came: the
  // answer to send at once, if any (a claim after losing, a defence, the
  // answer to a request for address claimed).
  std::optional<CanFrame> Receive(const CanFrame& frame, uint32_t nowMs);

  // Time passes without a frame: a delayed answer that is now due, if any.
  // The claim settles here too, so call it before asking CanRequest.
  std::optional<CanFrame> Poll(uint32_t nowMs);

  // When Poll next has something to do (the claim settles, an answer is
  // due), for a caller that arms a timer; nothing when nothing waits.
  std::optional<uint32_t> NextDueMs() const;

  // As of the last Start, Receive or Poll.
  State Status() const { return state_; }
  bool CanRequest() const { return state_ == State::claimed; }
  // The address claimed or being claimed; the null address before Start and
  // when none could be claimed.
  uint8_t Address() const;

  // A request (PGN 59904, three data bytes) for `wanted` to `destination`
  // from the claimed address; nothing unless CanRequest().
  std::optional<CanFrame> Request(const j1939::ParameterGroup& wanted, uint8_t destination) const;

 private:
  bool HoldsAddress() const { return state_ == State::claiming || state_ == State::claimed; }
  CanFrame ClaimFrom(uint8_t source) const;
  CanFrame ClaimNext(uint32_t nowMs);
  void Settle(uint32_t nowMs);
  std::optional<CanFrame> OnClaim(uint8_t source, uint64_t name, uint32_t nowMs);
  std::optional<CanFrame> OnRequestForClaims(uint8_t destination, uint32_t nowMs);
  uint32_t NextDelayMs();

  uint64_t name_;
  uint64_t random_;  // the delays' generator, seeded from the NAME
  State state_ = State::idle;
  uint8_t candidate_ = 0;  // index of the address claimed or being claimed
  uint32_t claimSentMs_ = 0;
  std::optional<uint32_t> answerDueMs_;  // cannot claim, delayed
};

}  // namespace dashvell
