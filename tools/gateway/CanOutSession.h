// The simulated gateway's frames put on a CAN bus instead of a serial line
// (--can-out): the drive or a replayed log, each frame as it falls due on
// the source's clock, whose zero is the moment the bus first takes frames.
// There is no serial line and so no text command: the engine's part on the
// bus is played instead, and a J1939 request for HOURS (PGN 59904 asking for
// 65253) to the engine or to everyone is answered with the source's HOURS
// frame. A link loss (silentAfter) is a silence of silenceFor seconds, once,
// after which the frames return by themselves; what falls due meanwhile is
// lost, as on the serial line. Plain: the caller does the I/O.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "core/j1939/Frame.h"
#include "tools/gateway/FrameSource.h"
#include "tools/gateway/GatewaySession.h"

namespace dashvell {

class CanOutSession {
 public:
  // Only silentAfter and silenceFor of `options` apply.
  CanOutSession(std::unique_ptr<FrameSource> source, SessionOptions options = {});

  // Appends the frames due up to `now` (seconds since the bus took frames),
  // in order; nothing while silent.
  void Tick(double now, std::vector<CanFrame>& out);
  // A frame heard on the bus at `now`: the answer to put on the bus, if any.
  std::optional<CanFrame> Receive(const CanFrame& frame, double now);

  bool Silent() const { return silent_; }
  // The source has nothing more to send (a replay without --loop).
  bool Ended() const { return ended_; }

 private:
  std::unique_ptr<FrameSource> source_;
  SessionOptions options_;
  std::vector<CanFrame> due_;
  bool silent_ = false;
  bool silenceDone_ = false;
  bool ended_ = false;
};

}  // namespace dashvell
