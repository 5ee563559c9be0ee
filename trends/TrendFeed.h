// How the running dashboard's values reach the trends, for whoever decodes
// them (the panel's values, Live Data's signals). A plottable is added once
// and its samples pushed as its frames arrive:
//
//   const size_t i = feed.Add({"livedata.EEC1.EngineSpeed", "Engine Speed", "rpm"});
//   // in a FrameObserver's OnFrame(frame, nowMs), per value decoded:
//   available ? feed.Push(i, nowMs, value) : feed.PushGap(i, nowMs);
//
// Contract: Add returns the index to push by; adding an id again returns
// the same index, keeps its samples and takes the new description. The
// Trends window's list shows a new plottable from the window's next tick,
// and a trace the settings kept for that id comes back then. Samples are
// kept from the Add on, the last hour at 100 Hz at most. The time is the
// frame dispatch's: the millisecond counter given with the frame, which the
// feed widens to the trends' 64-bit time on the clock the window reads. A
// value that is not a finite number is a gap: push a gap for "n/a" and
// "error", never a stand-in value. Ids stay the same across runs (the
// settings keep them) and begin with their source's prefix ("panel." is the
// panel's). Runs on the thread of the dispatch; pushing allocates nothing
// but a chunk of a ring every 4096 samples until the ring is full.
#pragma once

#include <cstddef>
#include <cstdint>

#include "trends/Plottable.h"
#include "trends/TrendStore.h"
#include "trends/TrendTime.h"

namespace dashvell::trends {

class TrendFeed {
 public:
  // `clock` reads the same steady clock as the millisecond counter.
  explicit TrendFeed(TrendClock& clock) : clock_(clock) {}
  TrendFeed(const TrendFeed&) = delete;
  TrendFeed& operator=(const TrendFeed&) = delete;

  size_t Add(const Plottable& p) { return store_.Add(p); }
  void Push(size_t index, uint32_t nowMs, double value) {
    if (taking_) store_.Push(index, TimeOf(nowMs), value);
  }
  void PushGap(size_t index, uint32_t nowMs) {
    if (taking_) store_.PushGap(index, TimeOf(nowMs));
  }
  // Every plottable: a gap (the link was lost, the port closed).
  void PushGapAll(uint32_t nowMs) {
    if (taking_) store_.PushGapAll(TimeOf(nowMs));
  }
  // Off, pushes are dropped (plottables are still added): while a recording
  // plays, the dispatch carries its frames on the recording's time, and
  // their samples belong to the recording's own trends, not to these.
  void SetTaking(bool taking) { taking_ = taking; }
  bool Taking() const { return taking_; }

  // A counter reading as the trends' time.
  TrendMs TimeOf(uint32_t nowMs) { return Unwrap(nowMs, clock_.Now()); }

  // What the Trends window reads: the plottables with their samples, and
  // the clock.
  TrendSource& source() { return store_; }
  const TrendStore& store() const { return store_; }
  TrendClock& clock() { return clock_; }

 private:
  TrendClock& clock_;
  TrendStore store_;
  bool taking_ = true;
};

}  // namespace dashvell::trends
