// A bridge from a real CAN adapter: the frame source that hands on every
// frame the adapter received as soon as it was read, answers "AT EH" with a
// J1939 request for HOURS on the bus (where the adapter can send) and has no
// voltage input. It reports what the adapter cannot: its first malformed
// line, its loss once, and its return. When the adapter goes away it either
// opens it again every second, for a serial line that outlives it, or ends.
#pragma once

#include <cstddef>
#include <iosfwd>
#include <memory>
#include <optional>
#include <vector>

#include "bus/BusAdapter.h"
#include "tools/gateway/FrameSource.h"

namespace dashvell {

class Bridge : public FrameSource {
 public:
  enum class OnLoss {
    kReopen,  // serving a pty or a device: wait, reopen, stream on
    kEnd,     // writing a capture: the run ends with its source
  };
  static constexpr double kReopenSeconds = 1.0;
  // Frames read while nobody collects (before "AT ST1") are dropped beyond
  // this many, oldest first.
  static constexpr size_t kMaxQueued = 1024;

  Bridge(std::unique_ptr<BusAdapter> adapter, OnLoss onLoss, std::ostream& report);

  // The first open. A failure is reported; with kEnd, or when the adapter
  // can never be opened, it ends the bridge and Start returns false; else it
  // is tried again every second.
  bool Start(double now);
  // The descriptor to poll; -1 while the adapter is closed or when it lives
  // on Qt's event loop (then Woken() says when to read).
  int fd() const { return adapter_->fd(); }
  // Whether the adapter on Qt's event loop has called since the last read.
  bool Woken() const { return woken_; }
  // Reads what waits on the adapter.
  void OnReady(double now);
  // Opens a lost adapter again once a second has passed since the last try.
  void Poll(double now);
  // Drops what was read while the session does not stream.
  void DropQueued() { queue_.clear(); }
  bool Ended() const { return ended_; }
  const BusAdapter& adapter() const { return *adapter_; }
  size_t FramesRead() const { return framesRead_; }

  bool Collect(double time, std::vector<CanFrame>& out) override;
  std::optional<CanFrame> AnswerHoursRequest(double time) override;
  std::optional<double> InputVolts(double) override { return std::nullopt; }

 private:
  void Lost(ReadStatus why, double now);
  void Announce();
  void ReportFirstMalformed();

  std::unique_ptr<BusAdapter> adapter_;
  OnLoss onLoss_;
  std::ostream& report_;
  std::vector<CanFrame> queue_;
  std::vector<CanFrame> read_;
  bool open_ = false;
  bool ended_ = false;
  bool woken_ = false;
  bool announced_ = false;  // "relaying" was said: once frames can flow
  bool alive_ = false;      // anything arrived since the last open
  bool reportedLoss_ = false;
  bool reportedNoSend_ = false;
  bool reportedMalformed_ = false;
  double lastTry_ = 0;
  size_t framesRead_ = 0;
};

}  // namespace dashvell
