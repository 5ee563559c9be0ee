/*
 * Opens the chosen CAN source through a BusAdapter, feeds every frame read to a frame meter, an
 * optional J1939 node and the frame dispatch, and retries or closes the adapter when reading
 * fails. Reads are driven by the adapter's own wake-up callback or by a socket notifier on its
 * descriptor. For slcan with automatic bit rate, it listens at each rate in kAutoOrder for a fixed
 * time and keeps the first one that delivers frames. When requests are allowed, a J1939 node
 * claims an address once the adapter can send, and a single-shot timer wakes it at its next due
 * time. Status gathers all of this into text for the link tab.
 */
#include "app/CanLink.h"

#include <QSocketNotifier>
#include <QTimer>
#include <cstdio>
#include <utility>

#include "bus/QtCanAdapter.h"
#include "bus/SlcanAdapter.h"
#include "core/DashboardName.h"
#include "core/j1939/Addresses.h"
#include "core/j1939/ParameterGroups.h"

namespace dashvell {
namespace {

// The rates auto tries: 250k (J1939-11 and -15, every truck), then 500k
// (J1939-14), then the rarer 125k and 1M.
constexpr const SlcanBitrate* kAutoOrder[] = {&kSlcanBitrates[1], &kSlcanBitrates[2],
                                              &kSlcanBitrates[0], &kSlcanBitrates[3]};

// Whole megabits print as Mbit/s, anything else as kbit/s with the remainder dropped: 1000000
// gives "1 Mbit/s", 250000 gives "250 kbit/s".
std::string RateText(uint32_t bitsPerSecond) {
  char text[32];
  if (bitsPerSecond % 1000000 == 0) {
    std::snprintf(text, sizeof text, "%u Mbit/s", unsigned(bitsPerSecond / 1000000));
  } else {
    std::snprintf(text, sizeof text, "%u kbit/s", unsigned(bitsPerSecond / 1000));
  }
  return text;
}

// kUnknown, and any value outside the enum, reads as "not reported".
const char* StateText(BusState state) {
  switch (state) {
    case BusState::kErrorActive:
      return "error active";
    case BusState::kErrorWarning:
      return "error warning";
    case BusState::kErrorPassive:
      return "error passive";
    case BusState::kBusOff:
      return "bus-off";
    case BusState::kUnknown:
      break;
  }
  return "not reported";
}

}  // namespace

CanLink::CanLink(CanChoice choice, FrameDispatch& dispatch, MillisecondCounter& counter,
                 uint32_t identity)
    : choice_(std::move(choice)),
      dispatch_(dispatch),
      counter_(counter),
      name_(DashboardName(identity).Value()),
      reopen_(new QTimer(this)),
      autoTimer_(new QTimer(this)),
      nodeTimer_(new QTimer(this)) {
  // Reopen repeats every kReopenMs until an open succeeds; the auto-rate and node timers are
  // single-shot and re-armed by hand.
  reopen_->setInterval(kReopenMs);
  connect(reopen_, &QTimer::timeout, this, [this] { Open(); });
  autoTimer_->setSingleShot(true);
  connect(autoTimer_, &QTimer::timeout, this, [this] { TryNextBitrate(); });
  nodeTimer_->setSingleShot(true);
  // On each due time the node is polled, any frame it returns is sent, and the timer is armed for
  // the node's next due time.
  connect(nodeTimer_, &QTimer::timeout, this, [this] {
    if (!node_) return;
    Send(node_->Poll(counter_.Now()));
    ArmNodeTimer();
  });
  batch_.reserve(4096);
}

CanLink::~CanLink() {
  Close();
}

// While searching, slcan uses the rate at autoIndex_; once one is found it keeps that rate. Every
// other source uses the bit rate as chosen.
std::unique_ptr<BusAdapter> CanLink::MakeAdapter(bool listenOnly) const {
  BusSource source = choice_.bus;
  source.listenOnly = listenOnly;
  if (source.kind == BusKind::kSlcan && choice_.autoBitrate && !found_) {
    source.bitrate = *kAutoOrder[autoIndex_];
  } else if (source.kind == BusKind::kSlcan && found_) {
    source.bitrate = *found_;
  }
  return MakeBusAdapter(source);
}

bool CanLink::Open() {
  // While auto looks for the bit rate, it only listens; so does every
  // adapter unless the user allowed requests.
  const bool searching = choice_.bus.kind == BusKind::kSlcan && choice_.autoBitrate && !found_;
  const bool listenOnly = !choice_.allowRequests || searching;
  // OpenAdapter closes any open adapter first, so Open also serves as the reopen with a new mode
  // or rate.
  const OpenResult opened = OpenAdapter(listenOnly);
  if (!opened.ok()) {
    // A source that can never be read as given (no such plugin, a folder)
    // is not tried again; anything else is, every second.
    if (opened.status == OpenStatus::kNever) {
      reopen_->stop();
      line_ = opened.error + ".";
    } else {
      if (!reopen_->isActive()) reopen_->start();
      line_ = opened.error + "; trying again every second";
    }
    return false;
  }
  reopen_->stop();
  // If no frames arrive within kAutoListenMs, TryNextBitrate moves to the next rate.
  if (searching) autoTimer_->start(kAutoListenMs);
  // The claim goes out once the adapter can send; a Qt device still
  // connecting would drop it, and the requests would follow an address
  // never claimed on the bus.
  if (!listenOnly && !adapter_->Connecting()) StartNode();
  return true;
}

OpenResult CanLink::OpenAdapter(bool listenOnly) {
  CloseAdapter();
  adapter_ = MakeAdapter(listenOnly);
  // On failure, the adapter is dropped and open_ stays false from CloseAdapter.
  const OpenResult opened = adapter_->Open();
  if (!opened.ok()) {
    adapter_.reset();
    return opened;
  }
  open_ = true;
  heard_ = false;
  line_.clear();
  // Adapters on the Qt event loop call back themselves; others with a descriptor are watched for
  // readability. An adapter with neither is never read.
  if (adapter_->OnEventLoop()) {
    adapter_->SetWakeUp([this] { OnWake(); });
  } else if (adapter_->fd() >= 0) {
    notifier_ = new QSocketNotifier(adapter_->fd(), QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] { OnWake(); });
  }
  return opened;
}

void CanLink::CloseAdapter() {
  if (notifier_) {
    notifier_->setEnabled(false);
    notifier_->deleteLater();
    notifier_ = nullptr;
  }
  if (adapter_) {
    // Clears the wake-up callback before closing, so a closing adapter cannot call back into this
    // link.
    adapter_->SetWakeUp({});
    adapter_->Close();
    // Never destroyed inside its own wake-up: it goes on the next pass.
    retired_.push_back(std::move(adapter_));
    // The retired adapter is destroyed on the next event-loop pass, after any callback that called
    // CloseAdapter has returned.
    QTimer::singleShot(0, this, [this] { retired_.clear(); });
  }
  open_ = false;
}

void CanLink::Close() {
  reopen_->stop();
  autoTimer_->stop();
  nodeTimer_->stop();
  node_.reset();
  CloseAdapter();
  // Status reads this caption when the link was closed on purpose.
  line_ = "closed";
}

// Reads whatever the adapter has buffered. Each frame is counted, offered to the node (any reply
// is sent at once) and dispatched, all with one timestamp.
void CanLink::OnWake() {
  if (!adapter_) return;
  batch_.clear();
  const ReadOutcome outcome = adapter_->Read(batch_);
  const uint32_t now = counter_.Now();
  for (const CanFrame& frame : batch_) {
    meter_.Add(frame, now);
    if (node_) Send(node_->Receive(frame, now));
    dispatch_.OnFrame(frame, now);
  }
  if (!batch_.empty() && !heard_) {
    heard_ = true;
    if (choice_.bus.kind == BusKind::kSlcan && choice_.autoBitrate && !found_) {
      // The first rate that gives frames is the bus's: keep it, and open
      // for sending only now, when requests are allowed.
      found_ = *kAutoOrder[autoIndex_];
      autoTimer_->stop();
      if (choice_.allowRequests) {
        // Deferred so that the reopen, which closes this adapter, happens after this wake-up
        // returns. The read status is then skipped, since this adapter is about to be replaced.
        QTimer::singleShot(0, this, [this] { Open(); });
        return;
      }
    }
  }
  switch (outcome.status) {
    case ReadStatus::kOk:
      // A Qt device that was still connecting when it opened can send now.
      if (!node_ && adapter_->CanSend() && !adapter_->Connecting()) StartNode();
      if (node_) ArmNodeTimer();
      break;
    case ReadStatus::kEnded:
      Lost(adapter_->Name() + " ended", false);
      break;
    case ReadStatus::kGone:
      Lost(adapter_->Name() + " went away; trying again every second", true);
      break;
  }
}

void CanLink::Lost(const std::string& why, bool reopen) {
  // Retries only when the caller asked for it and the adapter says it can be reopened; otherwise
  // the line gets a closing full stop and nothing restarts.
  const bool again = reopen && adapter_ && adapter_->Reopenable();
  node_.reset();
  nodeTimer_->stop();
  autoTimer_->stop();
  CloseAdapter();
  line_ = again ? why : why + ".";
  if (again) reopen_->start();
}

void CanLink::TryNextBitrate() {
  if (found_ || heard_) return;
  // Wraps around the four rates: after 1M it tries 250k again.
  autoIndex_ = (autoIndex_ + 1) % std::size(kAutoOrder);
  Open();
}

void CanLink::StartNode() {
  if (!adapter_ || !adapter_->CanSend()) return;
  // A fresh node built from the dashboard's name starts its claim on every call, replacing any
  // earlier node.
  node_.emplace(name_);
  Send(node_->Start(counter_.Now()));
  ArmNodeTimer();
}

void CanLink::Send(const std::optional<CanFrame>& frame) {
  if (!frame || !adapter_ || !adapter_->CanSend()) return;
  // sent_ counts only frames the adapter accepted.
  if (adapter_->Send(*frame)) ++sent_;
}

void CanLink::ArmNodeTimer() {
  if (!node_) return;
  const std::optional<uint32_t> due = node_->NextDueMs();
  if (!due) {
    nodeTimer_->stop();
    return;
  }
  // The difference is taken in unsigned milliseconds, then read as signed, so a counter wrap still
  // gives the right wait: due 5 at now 4294967290 is 11 ms. A due time already past gives 0.
  const int32_t wait = int32_t(*due - counter_.Now());
  nodeTimer_->start(wait > 0 ? wait : 0);
}

void CanLink::SendEngineHoursRequest() {
  if (!node_) return;
  const uint32_t now = counter_.Now();
  Send(node_->Poll(now));
  // The poll goes first, so the node has handled its own timing before the request is queued.
  Send(node_->Request(j1939::kHours, j1939::kEngineAddress));
  ArmNodeTimer();
}

CanLinkStatus CanLink::Status() const {
  CanLinkStatus s;
  switch (choice_.bus.kind) {
    case BusKind::kQtCanBus:
      s.kind = "Qt SerialBus (" + ParseCanAddress(choice_.bus.address).plugin + ")";
      break;
    case BusKind::kSlcan:
      s.kind = "slcan";
      break;
    case BusKind::kCandump:
      s.kind = "candump";
      break;
  }
  s.address = choice_.bus.address;
  s.open = open_;
  // 0: not known.
  uint32_t bitsPerSecond = 0;
  if (adapter_) {
    if (const std::optional<uint32_t> told = adapter_->Bitrate()) bitsPerSecond = *told;
  }
  if (choice_.bus.kind == BusKind::kSlcan && choice_.autoBitrate) {
    if (found_) {
      s.bitrate = RateText(found_->bitsPerSecond) + " (found)";
    } else {
      s.bitrate = "searching: " + RateText(kAutoOrder[autoIndex_]->bitsPerSecond) + ", listening";
      // While searching, the rate being tried is not treated as known, so the load is computed
      // with a rate of 0 rather than a guessed one.
      bitsPerSecond = 0;
    }
  } else if (bitsPerSecond != 0) {
    s.bitrate = RateText(bitsPerSecond);
  } else {
    s.bitrate = "unknown";
  }
  s.bitrateKnown = bitsPerSecond != 0;
  s.busState = adapter_ ? StateText(adapter_->State()) : "closed";
  const uint32_t now = counter_.Now();
  s.framesPerSecond = meter_.FramesPerSecond(now);
  s.loadPercent = meter_.LoadPercent(now, bitsPerSecond);
  s.framesLost = adapter_ ? adapter_->FramesLost() : std::nullopt;
  s.requestsAllowed = choice_.allowRequests;
  if (!choice_.allowRequests) {
    s.claim = "not allowed: nothing is sent";
  } else if (!node_) {
    s.claim = "none yet";
  } else {
    switch (node_->Status()) {
      case J1939Node::State::claimed:
        s.claim = "address " + std::to_string(node_->Address());
        break;
      case J1939Node::State::claiming:
        s.claim = "claiming " + std::to_string(node_->Address());
        break;
      case J1939Node::State::cannotClaim:
        s.claim = "cannot claim (source 254): no requests";
        break;
      case J1939Node::State::idle:
        s.claim = "none yet";
        break;
    }
  }
  // An empty line_ means no error is pending, so it falls back to the open flag.
  s.line = line_.empty() ? (open_ ? "open" : "closed") : line_;
  return s;
}

}  // namespace dashvell
