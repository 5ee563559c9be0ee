/*
 * Streams a candump log as timed frames. Open checks the path and sizes the read buffer, NextLine
 * pulls the file through that buffer into the line splitter and numbers each line, and Next parses
 * each line, skips and counts the malformed ones, and turns each frame's stamp into replay
 * seconds. When a pass ends and looping is on, Next calls Rewind, which clears the per-pass state
 * and starts the next pass just after the last time handed out.
 */
#include "bus/CandumpReplay.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "bus/CandumpLines.h"

namespace dashvell {
namespace {

constexpr size_t kReadPiece = 64 * 1024;

}  // namespace

// A speed of zero or below becomes 1, so the division in Next never divides by zero and never runs
// time backwards.
CandumpReplay::CandumpReplay(std::string path, double speed, bool loop, OnMalformed onMalformed)
    : path_(std::move(path)),
      speed_(speed > 0 ? speed : 1),
      loop_(loop),
      onMalformed_(std::move(onMalformed)) {}

CandumpReplay::~CandumpReplay() {
  if (fd_ >= 0) close(fd_);
}

OpenResult CandumpReplay::Open() {
  fd_ = open(path_.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd_ < 0) return {OpenStatus::kNever, "cannot read the log " + path_};
  struct stat st {};
  // On Linux a folder opens read-only without error and only fails at read, so fstat catches it
  // here with a reason the user can act on.
  if (fstat(fd_, &st) == 0 && S_ISDIR(st.st_mode)) {
    close(fd_);
    fd_ = -1;
    return {OpenStatus::kNever, "cannot read the log " + path_ + ": it is a folder"};
  }
  buffer_.resize(kReadPiece);
  return {};
}

std::optional<CandumpReplay::NumberedLine> CandumpReplay::NextLine() {
  while (!atEnd_) {
    if (at_ == filled_) {
      const ssize_t n = fd_ < 0 ? 0 : read(fd_, buffer_.data(), buffer_.size());
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        // A last line without its line end still counts.
        atEnd_ = true;
        // Feeding one line end by hand flushes a last line that had none; it is numbered one past
        // the line ends counted so far.
        if (std::optional<LineSplitter::Line> line = lines_.Feed('\n')) {
          return NumberedLine{*line, lineEnds_ + 1};
        }
        break;
      }
      filled_ = size_t(n);
      at_ = 0;
    }
    const auto b = uint8_t(buffer_[at_++]);
    const size_t number = lineEnds_ + 1;
    if (b == '\n') ++lineEnds_;
    if (std::optional<LineSplitter::Line> line = lines_.Feed(b)) return NumberedLine{*line, number};
  }
  return std::nullopt;
}

void CandumpReplay::Rewind() {
  lseek(fd_, 0, SEEK_SET);
  filled_ = at_ = 0;
  atEnd_ = false;
  lines_ = {};
  lineEnds_ = 0;
  firstPass_ = false;
  framesThisPass_ = false;
  firstStamp_.reset();
  // The next pass's first frame comes 10 ms after the last frame given.
  passOffset_ = lastTime_ + 0.010;  // a short gap between the last and the first frame
}

std::optional<ReplayFrame> CandumpReplay::Next() {
  for (;;) {
    const std::optional<NumberedLine> line = NextLine();
    if (!line) {
      if (!loop_ || !framesThisPass_) return std::nullopt;
      Rewind();
      continue;
    }
    CandumpLine l = ParseCandumpLine(line->line.text);
    if (line->line.tooLong) {
      l.kind = CandumpLine::Kind::kMalformed;
      l.problem = "too long";
    }
    if (l.kind == CandumpLine::Kind::kMalformed) {
      ++malformed_;
      if (firstPass_ && onMalformed_) onMalformed_(line->number, l.problem);
      continue;
    }
    if (l.kind != CandumpLine::Kind::kFrame) continue;
    framesThisPass_ = true;
    // A line without a time stamp goes with the frame before it; a clock
    // that steps back (a log pieced together) sends at once.
    double t = lastTime_;
    if (l.stamped) {
      if (!firstStamp_) firstStamp_ = l.frame.timestampUs;
      // The signed cast turns a stamp earlier than the first into a negative offset, which the max
      // below holds at lastTime_. Example: first stamp 1000.5 s, this one 1002.5 s, speed 2 and
      // offset 0 give t = 2 / 2 = 1.0 s.
      const auto sinceFirst = int64_t(l.frame.timestampUs - *firstStamp_);
      t = passOffset_ + double(sinceFirst) / 1e6 / speed_;
    }
    lastTime_ = std::max(lastTime_, t);
    return ReplayFrame{lastTime_, l.frame};
  }
}

}  // namespace dashvell
