/*
 * Relays an owned bus adapter's frames to the session and tells the report stream of its start,
 * loss, return and first malformed line. Start opens it first; then OnReady reads whenever it is
 * readable or has woken the bridge, and Poll reopens it after a loss. Read frames wait in a capped
 * queue until Collect takes them.
 */
#include "tools/gateway/Bridge.h"

#include <algorithm>
#include <ostream>
#include <string>

#include "core/GatewayProtocol.h"
#include "core/j1939/Identifier.h"
#include "core/j1939/Transport.h"

namespace dashvell {

Bridge::Bridge(std::unique_ptr<BusAdapter> adapter, OnLoss onLoss, std::ostream& report)
    : adapter_(std::move(adapter)), onLoss_(onLoss), report_(report) {
  // The callback only sets a flag; the caller sees it through Woken() and OnReady clears it before
  // reading.
  adapter_->SetWakeUp([this] { woken_ = true; });
}

bool Bridge::Start(double now) {
  lastTry_ = now;
  const OpenResult opened = adapter_->Open();
  open_ = opened.ok();
  if (open_) {
    Announce();
    return true;
  }
  announced_ = true;  // its return is "back", not "relaying"
  report_ << "dashvell-gateway: " << opened.error;
  // Ends at once under kEnd, for an adapter that cannot be reopened, or when the open says it
  // never can succeed.
  if (onLoss_ == OnLoss::kEnd || !adapter_->Reopenable() || opened.status == OpenStatus::kNever) {
    report_ << "\n";
    ended_ = true;
    return false;
  }
  report_ << "; trying again every second\n";
  // Counts as a reported loss, so the first byte after a later reopen prints "is back" and a loss
  // before then stays unsaid.
  reportedLoss_ = true;
  return true;
}

void Bridge::Announce() {
  // Deferred while the adapter is still connecting; OnReady calls it on each read, so it prints
  // once the connection completes.
  if (announced_ || adapter_->Connecting()) return;
  report_ << "dashvell-gateway: relaying the " << adapter_->Name() << "\n";
  announced_ = true;
}

void Bridge::OnReady(double now) {
  woken_ = false;
  if (!open_) return;
  Announce();
  read_.clear();
  const ReadOutcome r = adapter_->Read(read_);
  if (r.heard && !alive_) {
    alive_ = true;
    if (reportedLoss_) {
      report_ << "dashvell-gateway: the " << adapter_->Name() << " is back\n";
      reportedLoss_ = false;
    }
  }
  ReportFirstMalformed();
  framesRead_ += read_.size();
  queue_.insert(queue_.end(), read_.begin(), read_.end());
  // Keeps the newest frames: with 1000 queued and 100 read, the 76 oldest are erased.
  if (queue_.size() > kMaxQueued) {
    queue_.erase(queue_.begin(), queue_.end() - long(kMaxQueued));
  }
  // Frames from this read are queued before the loss is handled, so Collect still hands them on.
  if (r.status != ReadStatus::kOk) Lost(r.status, now);
}

void Bridge::ReportFirstMalformed() {
  const LineTally& malformed = adapter_->Malformed();
  if (reportedMalformed_ || malformed.count == 0) return;
  reportedMalformed_ = true;
  report_ << "dashvell-gateway: " << adapter_->Name()
          << (adapter_->Kind() == BusKind::kCandump ? " had \"" : " sent \"") << malformed.first
          << "\" (" << malformed.problem << "); skipped, and later such lines are only counted\n";
}

void Bridge::Lost(ReadStatus why, double now) {
  adapter_->Close();
  open_ = false;
  lastTry_ = now;
  const bool reopen = onLoss_ == OnLoss::kReopen && adapter_->Reopenable();
  // Every loss is said once, whether anything had arrived or not: a silent
  // bus whose interface then goes down is lost too. Lost again after a
  // reopen, before anything came back, it is the same loss.
  if (!reportedLoss_ || !reopen) {
    report_ << "dashvell-gateway: the " << adapter_->Name()
            << (why == ReadStatus::kEnded ? " has ended" : " went away");
    if (reopen) {
      report_ << "; opening it again every second\n";
    } else if (onLoss_ == OnLoss::kReopen) {
      report_ << "; the line stays silent\n";
    } else {
      report_ << "\n";
    }
    // While a reopen is pending this stays true, so further losses before anything arrives print
    // nothing.
    reportedLoss_ = reopen;
  }
  alive_ = false;
  if (!reopen) ended_ = true;
}

void Bridge::Poll(double now) {
  // With the last try at 5.0, a poll at 5.6 does nothing and one at 6.0 opens again; a failed
  // reopen is silent and waits another second.
  if (open_ || ended_ || now - lastTry_ < kReopenSeconds) return;
  lastTry_ = now;
  open_ = adapter_->Open().ok();
}

bool Bridge::Collect(double, std::vector<CanFrame>& out) {
  out.insert(out.end(), queue_.begin(), queue_.end());
  queue_.clear();
  return !ended_;
}

std::optional<CanFrame> Bridge::AnswerHoursRequest(double) {
  if (!adapter_->CanSend()) {
    if (!reportedNoSend_) {
      report_ << "dashvell-gateway: \"" << WithoutLineEnd(kEngineHoursRequest)
              << "\" cannot be asked on the bus through the " << adapter_->Name()
              << "; engine hours come when the engine sends them\n";
      reportedNoSend_ = true;
    }
    return std::nullopt;
  }
  // A J1939 request from the service tool's address to the engine, asking
  // for HOURS; the engine answers on the bus and the answer is relayed like
  // every other frame.
  if (open_) {
    CanFrame request;
    request.id =
        j1939::IdentifierOf(j1939::kRequest, j1939::kServiceToolAddress, j1939::kEngineAddress);
    const auto data = j1939::RequestData(j1939::kHours);
    request.length = uint8_t(data.size());
    std::copy(data.begin(), data.end(), request.data.begin());
    adapter_->Send(request);
  }
  // There is never a direct answer: the engine's reply arrives through Read. While the adapter is
  // closed the request is not sent.
  return std::nullopt;
}

}  // namespace dashvell
