// The one way in for J1939 frames, whatever produced them (the gateway's
// records, a CAN adapter, a recording): each frame is counted, decoded for
// the panel, followed for its lamps and transfers and handed to the
// trouble-code tracker, then to whoever subscribed (live data, trends).
// Subscribing never changes what the dispatch itself does. Owns, for the
// whole run, the lamp path's BAM trackers, the transport manager, the
// trouble-code tracker and the frame counters; writes into the vehicle state
// it is given. Time is an input: the millisecond counter, given with each
// frame and between frames.
#pragma once

#include <cstdint>
#include <vector>

#include "core/DiagnosticLamps.h"
#include "core/TransportManager.h"
#include "core/TroubleCodeTracker.h"
#include "core/VehicleState.h"
#include "core/j1939/Frame.h"

namespace dashvell {

class FrameObserver {
 public:
  virtual ~FrameObserver() = default;
  virtual void OnFrame(const CanFrame& frame, uint32_t nowMs) = 0;
};

class FrameDispatch {
 public:
  // Where an observer is served: every frame as the source gave it (a
  // recorder), or only the frames the dispatch decoded, after its own
  // decoders (everything that shows what the bus says).
  enum class Stage { kFromSource, kDecoded };

  explicit FrameDispatch(VehicleState& state);
  FrameDispatch(const FrameDispatch&) = delete;
  FrameDispatch& operator=(const FrameDispatch&) = delete;

  // One frame, received when the millisecond counter read nowMs. During
  // self-test the generator owns the values: the frame goes only to the
  // kFromSource observers, and is neither counted nor decoded.
  void OnFrame(const CanFrame& frame, uint32_t nowMs);

  // The counter now, between frames: transfers whose next packet is late
  // are dropped and controllers that stopped reporting move to history;
  // during self-test the controllers' silence does not count.
  void AdvanceTo(uint32_t nowMs);

  void Subscribe(FrameObserver* observer, Stage stage = Stage::kDecoded);
  void Unsubscribe(FrameObserver* observer);

  // Frames decoded (outside self-test) since construction, and the time
  // given with the last of them.
  uint64_t FramesDecoded() const { return framesDecoded_; }
  uint32_t LastFrameMs() const { return lastFrameMs_; }

  // The lamp path's BAM tracker of each sender.
  const BamTracker& LampTracker(SourceGroup group) const { return lampTrackers_[group]; }
  TroubleCodeTracker& Codes() { return codes_; }
  const TroubleCodeTracker& Codes() const { return codes_; }
  TransportManager& Transport() { return transport_; }
  const TransportManager& Transport() const { return transport_; }

  // As a new dispatch would be, keeping the storage and the subscribers.
  void Restart();

 private:
  VehicleState& state_;
  BamTrackers lampTrackers_;
  TransportManager transport_;
  TroubleCodeTracker codes_;
  std::vector<FrameObserver*> fromSource_;
  std::vector<FrameObserver*> decoded_;
  uint64_t framesDecoded_ = 0;
  uint32_t lastFrameMs_ = 0;
};

}  // namespace dashvell
