// A recording's trends: every frame read once, on a thread of its own,
// through a vehicle state, frame dispatch, the panel's trends and the
// plotted Live Data signals of its own, into a trend store on the
// recording's time (milliseconds since its first frame), which the Trends
// window then shows whole while the recording plays, with the play position
// on it. A seek changes nothing here: the store is the whole recording.
//
// Contract: until the pass is done the source lists nothing and opens
// nothing; once Ready() the thread has ended and nothing writes the store
// again, so the window reads it without a lock. The clock reads the
// recording's end as "now", and its wall clock the time of day the
// recording was made at when its stamps are dates (candump -L), else the
// time since its start as a time of day (00:00:00 at the first frame).
// Each trace keeps what any trace keeps: a longer recording shows its end
// (Note says so). Destroying it stops the pass and joins its thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "core/VehicleState.h"
#include "playback/RecordingFile.h"
#include "trends/TrendFeed.h"

namespace dashvell {

class RecordingTrends final : public trends::TrendSource {
 public:
  // `settings`: the vehicle state as playback starts from it (its settings,
  // no received values); `dbcFiles`, the DBC files Live Data decodes by;
  // `liveIds`, the Live Data signals plotted (their plottable ids).
  RecordingTrends(RecordingInfo info, const VehicleState& settings,
                  std::vector<std::filesystem::path> dbcFiles, std::vector<std::string> liveIds);
  ~RecordingTrends() override;
  RecordingTrends(const RecordingTrends&) = delete;
  RecordingTrends& operator=(const RecordingTrends&) = delete;

  // Starts the pass on its thread.
  void Start();
  // Waits until the pass has ended (tests, benchmarks).
  void Wait();

  // The pass is done and the store is the window's to read.
  bool Ready() const { return ready_.load(std::memory_order_acquire); }
  // Of the file read so far, 0 to 1.
  double Progress() const;
  // What the window says of these trends: that they are being read, that
  // the file could not be read, or that the recording is longer than a
  // trace keeps; empty otherwise.
  std::string Note() const;
  // After Ready(): the recording time of the last frame, and whether a
  // trace had to let go of the recording's start.
  trends::TrendMs LengthMs() const { return Ready() ? lengthMs_ : 0; }
  bool Cut() const;
  // After Ready(): the samples, for the benchmarks' footprint.
  const trends::TrendStore* store() const { return Ready() ? &feed_.store() : nullptr; }

  // The wall clock of the recording's time 0 (milliseconds since 1970).
  static int64_t EpochAtStart(const RecordingInfo& info);

  // The window's clock: "now" is the recording's end once it is read.
  trends::TrendClock& clock() { return windowClock_; }

  std::vector<trends::Plottable> Plottables() const override;
  const trends::TraceBuffer* Open(std::string_view id) override;
  void Close(std::string_view) override {}
  uint64_t ListRevision() const override { return Ready() ? 1 : 0; }

 private:
  // The build's clock: the frame being read.
  class FrameClock final : public trends::TrendClock {
   public:
    explicit FrameClock(int64_t epoch) : epoch_(epoch) {}
    trends::TrendMs Now() override { return now; }
    trends::WallClockBase Base() override { return {0, epoch_}; }
    trends::TrendMs now = 0;

   private:
    int64_t epoch_;
  };
  class WindowClock final : public trends::TrendClock {
   public:
    WindowClock(const RecordingTrends& of, int64_t epoch) : of_(of), epoch_(epoch) {}
    trends::TrendMs Now() override { return of_.LengthMs(); }
    trends::WallClockBase Base() override { return {0, epoch_}; }

   private:
    const RecordingTrends& of_;
    int64_t epoch_;
  };

  void Run();

  const RecordingInfo info_;
  const VehicleState settings_;
  const std::vector<std::filesystem::path> dbcFiles_;
  const std::vector<std::string> liveIds_;
  FrameClock frameClock_;
  WindowClock windowClock_;
  trends::TrendFeed feed_{frameClock_};
  // Written by the pass before it sets ready_.
  trends::TrendMs lengthMs_ = 0;
  std::string error_;
  std::atomic<uint64_t> bytesDone_{0};
  std::atomic<bool> ready_{false};
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

}  // namespace dashvell
