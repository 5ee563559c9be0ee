// The index of an open recording, built on a thread of its own while the
// recording already plays: one pass over the whole file through a frame
// dispatch of its own (on a vehicle state of its own), which keeps a
// checkpoint of the dispatch's state every kCheckpointEveryUs of recording
// time. A seek restores the nearest checkpoint before its target and plays
// only the few seconds from there. Checkpoints hold only what is in use (see
// core/StateSnapshot.h): an hour of a busy bus takes a few megabytes.
//
// Everything here may be read from another thread while the pass runs; the
// pass can be cancelled, and the checkpoints made until then stay usable.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/StateSnapshot.h"
#include "playback/RecordingCursor.h"
#include "playback/RecordingFile.h"

namespace dashvell {

// The dispatch's state before the frame at `position`, whose recording time
// is `timeUs` or later; the frames before it are all in `state`.
struct Checkpoint {
  uint64_t timeUs = 0;
  CursorPosition position;
  DispatchSnapshot state;
};

class RecordingIndex {
 public:
  static constexpr uint64_t kCheckpointEveryUs = 5'000'000;

  struct Status {
    uint64_t bytesDone = 0;  // of the file read so far
    uint64_t bytesTotal = 0;
    uint64_t frames = 0;    // read so far
    uint64_t lengthUs = 0;  // the recording time of the last frame read
    size_t checkpoints = 0;
    size_t checkpointBytes = 0;  // what they hold
    SkippedLines skipped;
    bool done = false;       // the whole file was read
    bool cancelled = false;  // the pass was stopped before its end
    std::string error;       // the file could not be read
  };

  explicit RecordingIndex(RecordingInfo info);
  // Stops the pass and waits for its thread.
  ~RecordingIndex();
  RecordingIndex(const RecordingIndex&) = delete;
  RecordingIndex& operator=(const RecordingIndex&) = delete;

  // Starts the pass on its thread.
  void Start();
  // Stops the pass soon; what it found so far stays.
  void Cancel();
  // Waits until the pass has ended.
  void Wait();

  Status Read() const;
  // The last checkpoint at or before `timeUs`; null before the first one is
  // made (it is made at the first frame, at once).
  std::shared_ptr<const Checkpoint> CheckpointAt(uint64_t timeUs) const;

 private:
  void Run();

  const RecordingInfo info_;
  std::thread thread_;
  std::atomic<bool> stop_{false};
  mutable std::mutex mutex_;
  Status status_;
  std::vector<std::shared_ptr<const Checkpoint>> checkpoints_;
};

}  // namespace dashvell
