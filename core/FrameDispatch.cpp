/*
 * Each frame goes first to the kFromSource observers, and outside self-test it is then counted,
 * decoded into the vehicle state and lamp trackers, and passed to the trouble-code tracker, the
 * transport manager and the kDecoded observers. Save writes the counters, the received state
 * fields, the lamp trackers, the transfers and the codes in one fixed order, and Restore must read
 * them back in that same order.
 */
#include "core/FrameDispatch.h"

#include <algorithm>

#include "core/FrameRouting.h"
#include "core/VehicleStateFields.h"
#include "core/j1939/Identifier.h"

namespace dashvell {

FrameDispatch::FrameDispatch(VehicleState& state) : state_(state) {
  transport_.Subscribe(&codes_);
}

void FrameDispatch::OnFrame(const CanFrame& frame, uint32_t nowMs) {
  for (FrameObserver* o : fromSource_) o->OnFrame(frame, nowMs);
  // This returns before AdvanceTo, so during self-test time reaches the trackers only through
  // calls made between frames.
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
  // Removing the observer first keeps it in at most one list, so subscribing it again moves it to
  // the new stage.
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
  TellStartOver(0);
}

void FrameDispatch::Save(DispatchSnapshot& snapshot) const {
  snapshot.bytes.clear();
  SnapshotWriter out(snapshot.bytes);
  out.Put(framesDecoded_);
  out.Put(lastFrameMs_);
  // Every field the frames write, as the field table lists them; numbers
  // widen to double and back without loss.
  for (const StateField& field : StateFields()) {
    if (field.received) out.Put(field.Get(state_));
  }
  out.Put(lampTrackers_);
  transport_.Save(out);
  codes_.Save(out);
}

bool FrameDispatch::Restore(const DispatchSnapshot& snapshot) {
  SnapshotReader in(snapshot.bytes);
  bool ok = in.Get(framesDecoded_) && in.Get(lastFrameMs_);
  for (const StateField& field : StateFields()) {
    double value = 0;
    // Once a read fails, ok stays false and the remaining fields are left untouched; the check
    // against field.received mirrors the one in Save.
    if (ok && field.received && (ok = in.Get(value))) field.Set(state_, value);
  }
  ok = ok && in.Get(lampTrackers_) && transport_.Restore(in) && codes_.Restore(in) && in.Done();
  // A partly read snapshot may already have written some fields, so the whole state is cleared
  // rather than kept.
  if (!ok) {
    ClearVehicleState(state_);
    Restart();
    return false;
  }
  TellStartOver(lastFrameMs_);
  return true;
}

void FrameDispatch::TellStartOver(uint32_t nowMs) {
  for (auto* list : {&fromSource_, &decoded_}) {
    for (FrameObserver* o : *list) o->OnStartOver(nowMs);
  }
}

}  // namespace dashvell
