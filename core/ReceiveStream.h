// The gateway receive stream: every received byte passes the reply-line
// collector, then the 20-byte frame window; frames are routed to the J1939
// decoders and the lamp and transport handlers, and, when one is attached,
// to the trouble-code tracker. One object, owned by the dashboard, holds the
// collectors, the broadcast trackers and the link's receive counters.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/DiagnosticLamps.h"
#include "core/FrameWindow.h"
#include "core/ReplyLine.h"
#include "core/TroubleCodeTracker.h"
#include "core/VehicleState.h"

namespace dashvell {

class ReceiveStream {
 public:
  // `codes`, when given, sees every decoded frame after the decoders.
  explicit ReceiveStream(VehicleState& state, TroubleCodeTracker* codes = nullptr);

  // The millisecond counter now, given before the bytes of each read; the
  // stream never reads a clock itself. Without it time stands still.
  void SetTime(uint32_t nowMs) {
    nowMs_ = nowMs;
    if (codes_) codes_->AdvanceTo(nowMs);
  }

  // One received byte, in arrival order; a frame or reply line it completes
  // is decoded before this returns.
  void ReceiveByte(uint8_t b);
  // The same for every byte of one read, in order.
  void ReceiveBytes(const uint8_t* bytes, size_t count);

  // Windows that passed the checksum outside self-test and went to
  // DecodeFrame, since construction.
  uint64_t FramesDecoded() const { return framesDecoded_; }
  // The link's health, counted where it happens: bytes received, windows
  // that passed the checksum (during self-test too), voltage replies, and
  // the time given with the read of the last decoded frame.
  uint64_t BytesReceived() const { return bytesReceived_; }
  uint64_t WindowsPassed() const { return windowsPassed_; }
  uint64_t VoltageReplies() const { return voltageReplies_; }
  uint32_t LastFrameMs() const { return lastFrameMs_; }
  // Bytes held by the reply-line collector, 0 to 30.
  uint8_t ReplyLineCount() const { return replyLine_.Count(); }
  const BamTracker& Tracker(SourceGroup group) const { return trackers_[group]; }

 private:
  VehicleState& state_;
  ReplyLine replyLine_;
  FrameWindow window_;
  BamTrackers trackers_;
  TroubleCodeTracker* codes_;
  uint64_t framesDecoded_ = 0;
  uint64_t bytesReceived_ = 0;
  uint64_t windowsPassed_ = 0;
  uint64_t voltageReplies_ = 0;
  uint32_t nowMs_ = 0;
  uint32_t lastFrameMs_ = 0;
};

}  // namespace dashvell
