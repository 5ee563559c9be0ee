// Reads a recording's frames in order, with their recording times, from its
// start or from any position a cursor gave before (a checkpoint's): the file
// is read in large pieces through its own descriptor, so a cursor costs one
// buffer whatever the file's size, and several may read one file at once
// (the player, the index builder). Malformed lines are skipped and counted,
// with the first one's number and what was wrong with it; lines of frames
// that are not ours (11-bit, remote, error, CAN FD) are passed over.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/FrameWindow.h"
#include "core/j1939/Frame.h"
#include "playback/RecordingFile.h"

namespace dashvell {

// Where a cursor stands: before the next frame.
struct CursorPosition {
  uint64_t offset = 0;  // of the next byte to read
  uint64_t line = 1;    // text: the number of the line that starts there
  uint64_t frames = 0;  // frames before it
  uint64_t lastUs = 0;  // the recording time of the frame before it
};

struct RecordedFrame {
  uint64_t timeUs = 0;  // recording time: since the first frame
  CanFrame frame;       // with the recording's own time stamp, if it had one
};

// Lines skipped as malformed: how many, and the first of them.
struct SkippedLines {
  uint64_t count = 0;
  uint64_t firstLine = 0;
  std::string firstProblem;
};

class RecordingCursor {
 public:
  static constexpr size_t kPieceBytes = 1 << 20;

  explicit RecordingCursor(RecordingInfo info);
  ~RecordingCursor();
  RecordingCursor(const RecordingCursor&) = delete;
  RecordingCursor& operator=(const RecordingCursor&) = delete;

  // Opens the file at its start; false with one sentence in error.
  bool Open(std::string& error);
  // Goes to a position this or another cursor of the same recording gave.
  void MoveTo(const CursorPosition& at);
  // The next frame; nothing at the end of what the file holds (or after a
  // read error, which ends it too).
  std::optional<RecordedFrame> Next();

  const CursorPosition& Position() const { return at_; }
  const SkippedLines& Skipped() const { return skipped_; }
  const RecordingInfo& Info() const { return info_; }

 private:
  std::optional<RecordedFrame> NextFromText();
  std::optional<RecordedFrame> NextFromCapture();
  // Makes bytes available after begin_; false at the end of the file.
  bool Fill();
  RecordedFrame Timed(const CanFrame& frame, bool stamped);
  void Skip(uint64_t line, const std::string& problem);

  RecordingInfo info_;
  int fd_ = -1;
  std::vector<char> buffer_;
  size_t begin_ = 0, end_ = 0;  // unread bytes in the buffer
  uint64_t bufferOffset_ = 0;   // the file offset of buffer_[0]
  bool eof_ = false;
  CursorPosition at_;
  SkippedLines skipped_;
  // Gateway captures: the window the bytes pass through, and how many of the
  // bytes ahead only refill it after a move (they were read before).
  FrameWindow window_;
  size_t priming_ = 0;
};

}  // namespace dashvell
