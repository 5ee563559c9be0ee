/*
 * Tick moves the source's due frames into the caller's output unless the one-time silence is
 * running, and marks the session ended once Collect returns false. Receive answers J1939 HOURS
 * requests heard on the bus by asking the source.
 */
#include "tools/gateway/CanOutSession.h"

#include "core/j1939/Addresses.h"
#include "core/j1939/DataAccess.h"
#include "core/j1939/Identifier.h"
#include "core/j1939/Transport.h"

namespace dashvell {

CanOutSession::CanOutSession(std::unique_ptr<FrameSource> source, SessionOptions options)
    : source_(std::move(source)), options_(options) {}

void CanOutSession::Tick(double now, std::vector<CanFrame>& out) {
  if (ended_) return;
  // With silentAfter 10 and silenceFor 5, frames are withheld for 10 ≤ now < 15; from 15 on the
  // window is never checked again.
  if (options_.silentAfter && !silenceDone_) {
    const double from = *options_.silentAfter;
    silent_ = now >= from && now < from + options_.silenceFor;
    silenceDone_ = now >= from + options_.silenceFor;
  }
  due_.clear();
  // The source runs on while the bus is silent; what falls due then is lost.
  ended_ = !source_->Collect(now, due_);
  if (!silent_) out.insert(out.end(), due_.begin(), due_.end());
}

std::optional<CanFrame> CanOutSession::Receive(const CanFrame& frame, double now) {
  // Requests heard during the silence go unanswered.
  if (silent_) return std::nullopt;
  const j1939::IdentifierFields f = j1939::ParseIdentifier(frame.id);
  if (f.pgn != j1939::kRequest.pgn || frame.length < j1939::kRequestedPgn.width) {
    return std::nullopt;
  }
  const uint8_t to = f.Destination();
  if (to != j1939::kEngineAddress && to != j1939::kGlobalAddress) return std::nullopt;
  if (j1939::RawOf(frame.Data(), j1939::kRequestedPgn) != j1939::kHours.pgn) return std::nullopt;
  return source_->AnswerHoursRequest(now);
}

}  // namespace dashvell
