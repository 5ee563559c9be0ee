#include "core/ReceiveStream.h"

#include "core/FrameRouting.h"
#include "core/VoltageReply.h"

namespace dashvell {

ReceiveStream::ReceiveStream(VehicleState& state, TroubleCodeTracker* codes)
    : state_(state), codes_(codes) {}

void ReceiveStream::ReceiveByte(uint8_t b) {
  // Text replies and binary records share the stream with nothing to tell
  // them apart, so every byte goes through both collectors.
  ++bytesReceived_;
  const std::span<const uint8_t> line = replyLine_.Collect(b);
  if (!line.empty() && ParseVoltageReply(line, state_)) ++voltageReplies_;

  if (!window_.Push(b)) return;
  ++windowsPassed_;
  // During self-test the generator owns the values: frames are neither
  // counted nor decoded.
  if (state_.selfTest) return;
  state_.frameSeen = 1;
  ++framesDecoded_;
  lastFrameMs_ = nowMs_;
  const GatewayFrame frame = window_.Frame();
  DecodeFrame(frame, state_, trackers_);
  if (codes_) codes_->Observe(frame);
}

void ReceiveStream::ReceiveBytes(const uint8_t* bytes, size_t count) {
  for (size_t i = 0; i < count; ++i) ReceiveByte(bytes[i]);
}

}  // namespace dashvell
