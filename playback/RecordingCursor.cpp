/*
 * Turns a recording file into timed frames. It either parses candump text lines or pushes capture
 * bytes through a FrameWindow until the window passes a frame. The file is read in pieces into a
 * sliding buffer, where bufferOffset_ is the file offset of buffer index 0. at_ holds the
 * resumable position (offset, line, frame count, last time), which MoveTo restores for a seek.
 * Until Open succeeds, Fill reads nothing and Next gives nullopt.
 */
#include "playback/RecordingCursor.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string_view>
#include <utility>

#include "bus/CandumpLines.h"
#include "bus/TextLines.h"

namespace dashvell {

RecordingCursor::RecordingCursor(RecordingInfo info)
    : info_(std::move(info)), buffer_(kPieceBytes) {}

RecordingCursor::~RecordingCursor() {
  if (fd_ >= 0) ::close(fd_);
}

bool RecordingCursor::Open(std::string& error) {
  fd_ = ::open(info_.path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd_ < 0) {
    error = "cannot open the recording " + info_.path + ": " + std::strerror(errno);
    return false;
  }
  MoveTo({});
  return true;
}

void RecordingCursor::MoveTo(const CursorPosition& at) {
  at_ = at;
  begin_ = end_ = 0;
  eof_ = false;
  window_ = {};
  // A record's window spans the 19 bytes before the position too: they go
  // through the window again, unchecked, as they did when it was first read.
  const bool capture = info_.format == RecordingFormat::kGatewayCapture;
  // For example, offset 5 primes 5 bytes from offset 0. An offset of 1000 starts reading kSize - 1
  // bytes earlier.
  priming_ = capture ? size_t(std::min<uint64_t>(at.offset, FrameWindow::kSize - 1)) : 0;
  bufferOffset_ = at.offset - priming_;
}

bool RecordingCursor::Fill() {
  if (eof_ || fd_ < 0) return false;
  // Consumed bytes are dropped by moving the rest to the front, while bufferOffset_ keeps tracking
  // where index 0 lies in the file.
  if (begin_ > 0) {
    std::memmove(buffer_.data(), buffer_.data() + begin_, end_ - begin_);
    bufferOffset_ += begin_;
    end_ -= begin_;
    begin_ = 0;
  }
  if (end_ == buffer_.size()) return true;
  ssize_t n = 0;
  do {
    n = ::pread(fd_, buffer_.data() + end_, buffer_.size() - end_, off_t(bufferOffset_ + end_));
  } while (n < 0 && errno == EINTR);
  if (n <= 0) {
    eof_ = true;
    return false;
  }
  end_ += size_t(n);
  return true;
}

RecordedFrame RecordingCursor::Timed(const CanFrame& frame, bool stamped) {
  // Without a first stamp, times are synthetic: frames × kUntimedFrameUs, so the third frame falls
  // at 2 × kUntimedFrameUs. A stamped frame is timed relative to the first stamp but never earlier
  // than the last time, so times never go back. Other frames repeat the last time.
  uint64_t t = at_.lastUs;
  if (!info_.firstStampUs) {
    t = at_.frames * kUntimedFrameUs;
  } else if (stamped) {
    const uint64_t first = *info_.firstStampUs;
    t = std::max(at_.lastUs, frame.timestampUs > first ? frame.timestampUs - first : 0);
  }
  at_.lastUs = t;
  ++at_.frames;
  return {t, frame};
}

std::optional<RecordedFrame> RecordingCursor::Next() {
  return info_.format == RecordingFormat::kGatewayCapture ? NextFromCapture() : NextFromText();
}

std::optional<RecordedFrame> RecordingCursor::NextFromText() {
  for (;;) {
    const char* start = buffer_.data() + begin_;
    const size_t waiting = end_ - begin_;
    const auto* lineEnd = static_cast<const char*>(std::memchr(start, '\n', waiting));
    std::string_view line;
    if (lineEnd) {
      line = {start, size_t(lineEnd - start)};
      begin_ += line.size() + 1;
    } else if (waiting > LineSplitter::kMaxLine) {
      // Longer than any candump line: skipped whole, up to its line end.
      Skip(at_.line, "too long");
      // The buffered part is dropped, and reading continues until a line end appears. If the file
      // ends first, nullopt ends the recording.
      begin_ = end_;
      for (;;) {
        if (!Fill()) return std::nullopt;
        const auto* e =
            static_cast<const char*>(std::memchr(buffer_.data() + begin_, '\n', end_ - begin_));
        if (!e) {
          begin_ = end_;
          continue;
        }
        begin_ = size_t(e - buffer_.data()) + 1;
        break;
      }
      at_.offset = bufferOffset_ + begin_;
      ++at_.line;
      continue;
    } else if (Fill()) {
      continue;
    } else if (waiting > 0) {
      // The last line, without its line end.
      line = {buffer_.data() + begin_, end_ - begin_};
      begin_ = end_;
    } else {
      return std::nullopt;
    }
    // The offset points after this line, so a saved position resumes at the next line.
    at_.offset = bufferOffset_ + begin_;
    const uint64_t number = at_.line++;
    const CandumpLine l =
        line.size() > LineSplitter::kMaxLine ? CandumpLine{} : ParseCandumpLine(line);
    if (line.size() > LineSplitter::kMaxLine || l.kind == CandumpLine::Kind::kMalformed) {
      Skip(number, line.size() > LineSplitter::kMaxLine ? "too long" : l.problem);
      continue;
    }
    // Lines that are neither frames nor malformed are passed over without counting as skipped.
    if (l.kind == CandumpLine::Kind::kFrame) return Timed(l.frame, l.stamped);
  }
}

void RecordingCursor::Skip(uint64_t line, const std::string& problem) {
  // Every skipped line is counted, but only the first one's line number and problem are kept.
  if (++skipped_.count > 1) return;
  skipped_.firstLine = line;
  skipped_.firstProblem = problem;
}

std::optional<RecordedFrame> RecordingCursor::NextFromCapture() {
  for (;;) {
    while (begin_ < end_) {
      const bool passed = window_.Push(uint8_t(buffer_[begin_++]));
      // Priming bytes rebuild the window's state but never yield a frame.
      if (priming_ > 0) {
        --priming_;
        continue;
      }
      if (passed) {
        // The position lies just past the byte that completed the frame.
        at_.offset = bufferOffset_ + begin_;
        return Timed(window_.Frame().ToCanFrame(), false);
      }
    }
    if (!Fill()) return std::nullopt;
  }
}

}  // namespace dashvell
