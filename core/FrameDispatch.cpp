#include "core/FrameDispatch.h"

#include <algorithm>

#include "core/FrameRouting.h"
#include "core/j1939/Identifier.h"

namespace dashvell {

FrameDispatch::FrameDispatch(VehicleState& state) : state_(state) {
  transport_.Subscribe(&codes_);
}

void FrameDispatch::OnFrame(const CanFrame& frame, uint32_t nowMs) {
  for (FrameObserver* o : fromSource_) o->OnFrame(frame, nowMs);
  if (state_.selfTest) return;
  AdvanceTo(nowMs);
  state_.frameSeen = 1;
  ++framesDecoded_;
  lastFrameMs_ = nowMs;
  const j1939::IdentifierFields id = j1939::ParseIdentifier(frame.id);
  const DataBytes data = frame.Data();
  DecodeFrame(id, data, state_, lampTrackers_);
  codes_.OnFrame(id, data);
  transport_.OnFrame(id, data);
  for (FrameObserver* o : decoded_) o->OnFrame(frame, nowMs);
}

void FrameDispatch::AdvanceTo(uint32_t nowMs) {
  transport_.AdvanceTo(nowMs);
  codes_.AdvanceTo(nowMs);
  // While self-test holds frames back no controller can be heard: the
  // codes do not age. Noticed at the first moment given after the switch.
  codes_.Hold(state_.selfTest != 0);
}

void FrameDispatch::Subscribe(FrameObserver* observer, Stage stage) {
  Unsubscribe(observer);
  (stage == Stage::kFromSource ? fromSource_ : decoded_).push_back(observer);
}

void FrameDispatch::Unsubscribe(FrameObserver* observer) {
  for (auto* list : {&fromSource_, &decoded_})
    list->erase(std::remove(list->begin(), list->end(), observer), list->end());
}

void FrameDispatch::Restart() {
  lampTrackers_ = {};
  transport_.Clear();
  codes_.Clear();
  framesDecoded_ = 0;
  lastFrameMs_ = 0;
}

}  // namespace dashvell
