// The gateway receive stream: every received byte passes the reply-line
// collector, then the 20-byte frame window. Voltage replies update the
// vehicle state; each record that passes the checksum becomes a J1939 frame
// for the frame dispatch, which does everything else with it. One object,
// owned by the dashboard, holds the collectors and the link's byte counters.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/FrameDispatch.h"
#include "core/FrameWindow.h"
#include "core/ReplyLine.h"
#include "core/VehicleState.h"

namespace dashvell {

class ReceiveStream {
 public:
  ReceiveStream(VehicleState& state, FrameDispatch& dispatch);

  // The millisecond counter now, given before the bytes of each read; the
  // stream never reads a clock itself. Without it time stands still.
  void SetTime(uint32_t nowMs) {
    nowMs_ = nowMs;
    dispatch_.AdvanceTo(nowMs);
  }

  // One received byte, in arrival order; a frame or reply line it completes
  // is handled before this returns.
  void ReceiveByte(uint8_t b);
  // The same for every byte of one read, in order.
  void ReceiveBytes(const uint8_t* bytes, size_t count);

  // The link's health, counted where it happens: bytes received, windows
  // that passed the checksum (during self-test too) and voltage replies.
  // The frames themselves are counted by the dispatch.
  uint64_t BytesReceived() const { return bytesReceived_; }
  uint64_t WindowsPassed() const { return windowsPassed_; }
  uint64_t VoltageReplies() const { return voltageReplies_; }
  // Bytes held by the reply-line collector, 0 to 30.
  uint8_t ReplyLineCount() const { return replyLine_.Count(); }

  FrameDispatch& dispatch() const { return dispatch_; }

 private:
  VehicleState& state_;
  FrameDispatch& dispatch_;
  ReplyLine replyLine_;
  FrameWindow window_;
  uint64_t bytesReceived_ = 0;
  uint64_t windowsPassed_ = 0;
  uint64_t voltageReplies_ = 0;
  uint32_t nowMs_ = 0;
};

}  // namespace dashvell
