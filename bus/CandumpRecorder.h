// Records every frame from a source, as it arrives, to a can-utils candump -L
// log: "(seconds.micros) IFACE ID#DATA", one line a frame, with the source's
// time stamp where it gave one, else the time of reception. Lines gather in
// memory and go to the file in large writes (Flush, at least once a second
// from the caller, and whenever 64 kB wait). A file that cannot be opened or
// written is an error value, never an exception: on the first failed write
// the recorder stops, says why once, and what reached the file stays
// complete line by line. Subscribe it to the dispatch at kFromSource.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "core/FrameDispatch.h"
#include "core/j1939/Frame.h"

namespace dashvell {

class CandumpRecorder final : public FrameObserver {
 public:
  // Microseconds since 1970 now: the time of reception.
  using WallClock = std::function<uint64_t()>;

  explicit CandumpRecorder(std::string iface = "can0", WallClock clock = {});
  ~CandumpRecorder() override;
  CandumpRecorder(const CandumpRecorder&) = delete;
  CandumpRecorder& operator=(const CandumpRecorder&) = delete;

  // Creates or truncates the file; false with one sentence in error.
  bool Open(const std::string& path, std::string& error);
  // Writes what waits and closes the file; the recording is then complete.
  void Close();

  void OnFrame(const CanFrame& frame, uint32_t nowMs) override;
  // Writes what waits; false once a write failed (see Error).
  bool Flush();

  bool Recording() const { return fd_ >= 0; }
  // Why the recording stopped, once it did; empty while it goes on.
  const std::string& Error() const { return error_; }
  const std::string& Path() const { return path_; }
  uint64_t Frames() const { return frames_; }
  // Bytes on the disk and waiting to go there.
  uint64_t Bytes() const { return written_ + pending_.size(); }

 private:
  void Fail(const std::string& why);

  std::string iface_;
  WallClock clock_;
  std::string path_;
  int fd_ = -1;
  std::string pending_;
  uint64_t written_ = 0;
  uint64_t frames_ = 0;
  std::string error_;
};

}  // namespace dashvell
