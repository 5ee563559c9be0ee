/*
 * Builds the index in one pass on its own thread. A cursor feeds every frame to a private
 * FrameDispatch over a freshly reset VehicleState. Before the first frame at or after each
 * kCheckpointEveryUs boundary, the dispatch state is saved together with the cursor position. New
 * checkpoints and progress are gathered in locals and moved under mutex_ every kPublishEvery
 * frames and at the end, so readers take the lock only for short copies.
 */
#include "playback/RecordingIndex.h"

#include <algorithm>
#include <utility>

#include "core/FrameDispatch.h"
#include "core/VehicleState.h"

namespace dashvell {
namespace {

// Progress and length are published this often, in frames: often enough
// for a progress bar, seldom enough to cost nothing.
constexpr uint64_t kPublishEvery = 16384;

}  // namespace

RecordingIndex::RecordingIndex(RecordingInfo info) : info_(std::move(info)) {
  status_.bytesTotal = info_.bytes;
}

RecordingIndex::~RecordingIndex() {
  Cancel();
  // Cancel comes first so that destroying an index does not wait for the rest of the file.
  Wait();
}

void RecordingIndex::Start() {
  // A second Start is ignored; each index makes at most one pass.
  if (thread_.joinable()) return;
  thread_ = std::thread([this] { Run(); });
}

void RecordingIndex::Cancel() {
  stop_ = true;
}

void RecordingIndex::Wait() {
  if (thread_.joinable()) thread_.join();
}

RecordingIndex::Status RecordingIndex::Read() const {
  std::lock_guard lock(mutex_);
  return status_;
}

std::shared_ptr<const Checkpoint> RecordingIndex::CheckpointAt(uint64_t timeUs) const {
  std::lock_guard lock(mutex_);
  // upper_bound finds the first checkpoint later than timeUs, and the one before it is the answer.
  // With checkpoints at 0, 5 s and 10 s, 7 s gives the 5 s one, and exactly 5 s also gives it.
  const auto after = std::upper_bound(
      checkpoints_.begin(), checkpoints_.end(), timeUs,
      [](uint64_t t, const std::shared_ptr<const Checkpoint>& c) { return t < c->timeUs; });
  return after == checkpoints_.begin() ? nullptr : *std::prev(after);
}

void RecordingIndex::Run() {
  RecordingCursor cursor(info_);
  std::string error;
  if (!cursor.Open(error)) {
    std::lock_guard lock(mutex_);
    status_.error = error;
    status_.done = true;
    return;
  }
  VehicleState state;
  ResetForStartUp(state);
  FrameDispatch dispatch(state);
  uint64_t nextCheckpointUs = 0;
  uint64_t sincePublished = 0;
  std::vector<std::shared_ptr<const Checkpoint>> made;
  size_t madeBytes = 0;
  // Checkpoints are appended in the order they were made, which is time order, so checkpoints_
  // stays sorted for CheckpointAt.
  auto publish = [&](bool end) {
    std::lock_guard lock(mutex_);
    for (auto& c : made) checkpoints_.push_back(std::move(c));
    made.clear();
    status_.checkpoints = checkpoints_.size();
    status_.checkpointBytes += madeBytes;
    madeBytes = 0;
    status_.bytesDone =
        end ? std::max(cursor.Position().offset, info_.bytes) : cursor.Position().offset;
    status_.frames = cursor.Position().frames;
    status_.lengthUs = cursor.Position().lastUs;
    status_.skipped = cursor.Skipped();
  };
  for (;;) {
    if (stop_) {
      publish(false);
      std::lock_guard lock(mutex_);
      status_.cancelled = true;
      return;
    }
    // Taken before Next: a checkpoint must point at its own frame, so a replay from it starts with
    // that frame.
    const CursorPosition before = cursor.Position();
    const std::optional<RecordedFrame> f = cursor.Next();
    if (!f) break;
    if (f->timeUs >= nextCheckpointUs) {
      // Before this frame: everything earlier is in the state. A recording
      // that falls silent for a while gets no checkpoints in the silence;
      // the one before it serves.
      auto c = std::make_shared<Checkpoint>();
      c->timeUs = f->timeUs;
      c->position = before;
      dispatch.Save(c->state);
      c->state.bytes.shrink_to_fit();
      madeBytes += sizeof(Checkpoint) + c->state.bytes.size();
      made.push_back(std::move(c));
      // This moves to the boundary after the frame. A frame at 12.3 s gives 15 s, and a frame at
      // exactly 10 s also gives 15 s. Because nextCheckpointUs starts at 0, the first frame always
      // makes a checkpoint.
      nextCheckpointUs = (f->timeUs / kCheckpointEveryUs + 1) * kCheckpointEveryUs;
      // The first one at once: a seek needs it.
      if (before.frames == 0) sincePublished = kPublishEvery;
    }
    // The dispatch gets whole milliseconds, cut down: 12,345,678 us becomes 12345.
    dispatch.OnFrame(f->frame, uint32_t(f->timeUs / 1000));
    if (++sincePublished >= kPublishEvery) {
      sincePublished = 0;
      publish(false);
    }
  }
  // Reached at the end of the file or after a read error, both of which end the cursor.
  publish(true);
  std::lock_guard lock(mutex_);
  status_.done = true;
}

}  // namespace dashvell
