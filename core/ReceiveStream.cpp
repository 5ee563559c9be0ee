#include "core/ReceiveStream.h"

#include "core/VoltageReply.h"

namespace dashvell {

ReceiveStream::ReceiveStream(VehicleState& state, FrameDispatch& dispatch)
    : state_(state), dispatch_(dispatch) {}

void ReceiveStream::ReceiveByte(uint8_t b) {
  // Text replies and binary records share the stream with nothing to tell
  // them apart, so every byte goes through both collectors.
  ++bytesReceived_;
  const std::span<const uint8_t> line = replyLine_.Collect(b);
  if (!line.empty() && ParseVoltageReply(line, state_)) ++voltageReplies_;

  if (!window_.Push(b)) return;
  ++windowsPassed_;
  dispatch_.OnFrame(window_.Frame().ToCanFrame(), nowMs_);
}

void ReceiveStream::ReceiveBytes(const uint8_t* bytes, size_t count) {
  for (size_t i = 0; i < count; ++i) ReceiveByte(bytes[i]);
}

}  // namespace dashvell
