/*
 * Builds a recording's trends in one pass on a worker thread: Run sets up a vehicle state,
 * dispatch, Live Data and trend observers of its own, feeds every frame through them while
 * FrameClock reports that frame's time, then publishes the store by setting ready_ with release
 * order. Ready reads it with acquire, so lengthMs_, error_ and the store are read only after the
 * pass wrote them; before that the accessors return nothing or zero.
 */
#include "app/RecordingTrends.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "app/LiveTrends.h"
#include "app/SourceTime.h"
#include "core/FrameDispatch.h"
#include "core/live/LiveData.h"
#include "dash/PanelTrends.h"
#include "playback/RecordingCursor.h"

namespace dashvell {

int64_t RecordingTrends::EpochAtStart(const RecordingInfo& info) {
  if (const std::optional<uint64_t> date = SourceTime::DateOf(info.firstStampUs)) {
    // The date is divided by 1000 to give milliseconds since 1970.
    return int64_t(*date / 1000);
  }
  // No date: the first frame reads 00:00:00 in the local zone, so the axis
  // counts the time since the recording's start.
  return -int64_t(trends::LocalAt(0).utcOffsetMinutes) * 60'000;
}

RecordingTrends::RecordingTrends(RecordingInfo info, const VehicleState& settings,
                                 std::vector<std::filesystem::path> dbcFiles,
                                 std::vector<std::string> liveIds)
    : info_(std::move(info)),
      settings_(settings),
      dbcFiles_(std::move(dbcFiles)),
      liveIds_(std::move(liveIds)),
      frameClock_(EpochAtStart(info_)),
      windowClock_(*this, EpochAtStart(info_)) {}

RecordingTrends::~RecordingTrends() {
  stop_ = true;
  Wait();
}

void RecordingTrends::Start() {
  if (!thread_.joinable()) thread_ = std::thread([this] { Run(); });
}

void RecordingTrends::Wait() {
  if (thread_.joinable()) thread_.join();
}

double RecordingTrends::Progress() const {
  if (Ready()) return 1;
  // A recording of zero bytes reports 0 until ready; the ratio is capped at 1.
  return info_.bytes ? std::min(1.0, double(bytesDone_.load()) / double(info_.bytes)) : 0;
}

bool RecordingTrends::Cut() const {
  if (!Ready()) return false;
  const trends::TrendStore& store = feed_.store();
  for (size_t i = 0; i < store.Count(); ++i) {
    // More samples pushed than the trace holds means its oldest ones were let go.
    if (store.Trace(i).Pushed() > store.Trace(i).Size()) return true;
  }
  return false;
}

std::string RecordingTrends::Note() const {
  if (!Ready()) {
    char text[64];
    std::snprintf(text, sizeof text, "Reading the recording for the trends: %d %%",
                  int(Progress() * 100));
    return text;
  }
  if (!error_.empty()) return "The trends could not read the recording: " + error_;
  if (Cut()) {
    return "The recording is longer than a trace keeps (an hour at 100 samples a second): "
           "its end is shown.";
  }
  return {};
}

std::vector<trends::Plottable> RecordingTrends::Plottables() const {
  if (!Ready()) return {};
  return feed_.store().Plottables();
}

const trends::TraceBuffer* RecordingTrends::Open(std::string_view id) {
  if (!Ready()) return nullptr;
  return feed_.source().Open(id);
}

void RecordingTrends::Run() {
  // As playback has it: the recording's frames on a state of their own,
  // decoded by the panel's decoders and Live Data's, sampled on the frames'
  // recording times.
  VehicleState state = settings_;
  FrameDispatch dispatch(state);
  live::LiveData live(dispatch);
  if (!dbcFiles_.empty()) live.LoadDbcFiles(dbcFiles_);
  PanelTrends panel(feed_, state);
  dispatch.Subscribe(&panel, FrameDispatch::Stage::kDecoded);
  LiveTrends liveTrends(dispatch, live, feed_);
  liveTrends.Restore(liveIds_);

  RecordingCursor cursor(info_);
  std::string error;
  if (cursor.Open(error)) {
    uint64_t frames = 0;
    // Relaxed order is enough: the flag only ends the loop early, and the destructor's join orders
    // the rest.
    while (!stop_.load(std::memory_order_relaxed)) {
      const std::optional<RecordedFrame> f = cursor.Next();
      if (!f) break;
      const trends::TrendMs ms = trends::TrendMs(f->timeUs / 1000);
      frameClock_.now = ms;
      lengthMs_ = ms;
      dispatch.OnFrame(f->frame, uint32_t(ms));
      // Progress is published every 4096 frames, not on each frame.
      if (++frames % 4096 == 0) {
        bytesDone_.store(cursor.Position().offset, std::memory_order_relaxed);
      }
    }
  } else {
    error_ = error;
  }
  dispatch.Unsubscribe(&panel);
  // A stopped pass never sets ready_, so a partial store is never listed or opened.
  if (stop_) return;
  bytesDone_ = info_.bytes;
  ready_.store(true, std::memory_order_release);
}

}  // namespace dashvell
