// The one way in for J1939 frames, whatever produced them (the gateway's
// records, a CAN adapter, a recording): each frame is counted, decoded for
// the panel, followed for its lamps and transfers and handed to the
// trouble-code tracker, then to whoever subscribed (live data, trends).
// Subscribing never changes what the dispatch itself does. Owns, for the
// whole run, the lamp path's BAM trackers, the transport manager, the
// trouble-code tracker and the frame counters; writes into the vehicle state
// it is given. Time is an input: the millisecond counter, given with each
// frame and between frames. Its whole state can be saved and restored, for
// a recording's checkpoints: a seek restores the nearest one before the
// target and plays the frames from there (see FrameObserver::OnStartOver).
#pragma once

#include <cstdint>
#include <vector>

#include "core/DiagnosticLamps.h"
#include "core/StateSnapshot.h"
#include "core/TransportManager.h"
#include "core/TroubleCodeTracker.h"
#include "core/VehicleState.h"
#include "core/j1939/Frame.h"

namespace dashvell {

class FrameObserver {
 public:
  virtual ~FrameObserver() = default;
  virtual void OnFrame(const CanFrame& frame, uint32_t nowMs) = 0;
  // The frames start over from another moment, nowMs, and time may have gone
  // back: the source changed (Restart, nowMs 0) or a recording was sought
  // (Restore). Whatever an observer built from the frames before (a table of
  // last values, a trend's samples) no longer follows from them: reset it.
  // After a seek the dispatch holds the state of a checkpoint a few seconds
  // of recording time before the target, and the frames from there to the
  // target follow at once, at full speed and with their recording times,
  // before playback goes on at its pace: an observer that keeps only recent
  // values is right again at the target without doing more. Called for
  // observers of both stages; does nothing unless overridden.
  virtual void OnStartOver(uint32_t nowMs) { (void)nowMs; }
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

  // As a new dispatch would be, keeping the storage and the subscribers,
  // which are told (OnStartOver at 0).
  void Restart();

  // For a recording's checkpoints: everything the frames have built so far,
  // compactly (the vehicle state's received fields, the lamp trackers, the
  // transfers under way, the trouble codes and history, the counters and the
  // time). Restore puts exactly that back in place of the present state and
  // then tells every subscriber (OnStartOver at the snapshot's last frame
  // time); a snapshot that does not read whole restarts the dispatch instead
  // and gives false. Neither allocates beyond the snapshot's own bytes.
  void Save(DispatchSnapshot& snapshot) const;
  bool Restore(const DispatchSnapshot& snapshot);

 private:
  VehicleState& state_;
  BamTrackers lampTrackers_;
  TransportManager transport_;
  TroubleCodeTracker codes_;
  std::vector<FrameObserver*> fromSource_;
  std::vector<FrameObserver*> decoded_;
  uint64_t framesDecoded_ = 0;
  uint32_t lastFrameMs_ = 0;

  void TellStartOver(uint32_t nowMs);
};

}  // namespace dashvell
