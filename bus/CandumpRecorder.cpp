/*
 * Writes frames to a file as candump -L lines. They gather in pending_ and are written once 64 KiB
 * has built up, on Flush, or on Close. Open truncates the file and resets the counts, and OnFrame
 * does nothing while closed. A failed write trims the file back to its last whole line, keeps the
 * reason in error_, drops the buffer and closes the file, so later frames are ignored until an
 * Open succeeds.
 */
#include "bus/CandumpRecorder.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "bus/CandumpLines.h"
#include "bus/WallClock.h"

namespace dashvell {
namespace {

constexpr size_t kWriteAt = 64 * 1024;

}  // namespace

CandumpRecorder::CandumpRecorder(std::string iface, WallClock clock)
    : iface_(std::move(iface)), clock_(clock ? std::move(clock) : WallClock(WallClockMicros)) {
  pending_.reserve(kWriteAt + 128);
}

CandumpRecorder::~CandumpRecorder() {
  Close();
}

bool CandumpRecorder::Open(const std::string& path, std::string& error) {
  Close();
  error_.clear();
  written_ = 0;
  frames_ = 0;
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    error = "cannot record to " + path + ": " + std::strerror(errno);
    return false;
  }
  fd_ = fd;
  path_ = path;
  return true;
}

void CandumpRecorder::Close() {
  if (fd_ < 0) return;
  Flush();
  if (fd_ >= 0) {
    ::close(fd_);
    fd_ = -1;
  }
}

void CandumpRecorder::OnFrame(const CanFrame& frame, uint32_t) {
  if (fd_ < 0) return;
  // A frame stamped zero gets the recorder's clock time, so every line carries a stamp.
  if (frame.timestampUs != 0) {
    AppendCandumpLine(pending_, frame, iface_);
  } else {
    CanFrame stamped = frame;
    stamped.timestampUs = clock_();
    AppendCandumpLine(pending_, stamped, iface_);
  }
  pending_ += '\n';
  ++frames_;
  if (pending_.size() >= kWriteAt) Flush();
}

bool CandumpRecorder::Flush() {
  if (fd_ < 0) return error_.empty();
  size_t done = 0;
  while (done < pending_.size()) {
    const ssize_t n = ::write(fd_, pending_.data() + done, pending_.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      const std::string why = n < 0 ? std::strerror(errno) : "nothing written";
      // What did reach the file ends with whole lines: a partial line is cut
      // back, so that the log reads to its last complete frame.
      const size_t lineStart = pending_.rfind('\n', done == 0 ? 0 : done - 1);
      const uint64_t whole =
          written_ + (done == 0 || lineStart == std::string::npos ? 0 : lineStart + 1);
      if (done > 0 && ::ftruncate(fd_, off_t(whole)) == 0) written_ = whole;
      Fail("recording to " + path_ + " stopped: " + why);
      return false;
    }
    done += size_t(n);
  }
  written_ += done;
  pending_.clear();
  return true;
}

void CandumpRecorder::Fail(const std::string& why) {
  error_ = why;
  pending_.clear();
  ::close(fd_);
  fd_ = -1;
}

}  // namespace dashvell
