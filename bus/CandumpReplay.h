// A finished candump log (either form of CandumpLines.h) streamed frame by
// frame with its timing: each frame's time after the log's first, at the
// replay's speed, and the log again after its end when looping. The file is
// read in pieces through the line splitter, so a log without line ends costs
// no more memory than one line. Malformed lines are skipped and counted;
// those of the first pass go to the caller's report with their line numbers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bus/BusAdapter.h"
#include "bus/TextLines.h"
#include "core/j1939/Frame.h"

namespace dashvell {

struct ReplayFrame {
  double time = 0;  // seconds after the log's first frame, at the replay speed
  CanFrame frame;   // with the log's time stamp (0 on a line without one)
};

class CandumpReplay {
 public:
  // Told each malformed line of the first pass: its number from 1, and what
  // is wrong with it.
  using OnMalformed = std::function<void(size_t line, std::string_view problem)>;

  CandumpReplay(std::string path, double speed, bool loop, OnMalformed onMalformed = {});
  ~CandumpReplay();
  CandumpReplay(const CandumpReplay&) = delete;
  CandumpReplay& operator=(const CandumpReplay&) = delete;

  OpenResult Open();
  // The next frame; nothing once the log has ended (or, looping, when a whole
  // pass had no frame, which would loop for ever).
  std::optional<ReplayFrame> Next();
  size_t MalformedLines() const { return malformed_; }

 private:
  struct NumberedLine {
    LineSplitter::Line line;
    size_t number;
  };
  // The next line of this pass; nothing at its end.
  std::optional<NumberedLine> NextLine();
  void Rewind();

  std::string path_;
  double speed_;
  bool loop_;
  OnMalformed onMalformed_;
  int fd_ = -1;
  std::vector<char> buffer_;
  size_t filled_ = 0, at_ = 0;
  bool atEnd_ = false;  // the file's end was reached and its last line flushed
  LineSplitter lines_;
  size_t lineEnds_ = 0;  // LFs seen this pass: a line's number is one more
  size_t malformed_ = 0;
  bool firstPass_ = true;
  bool framesThisPass_ = false;
  std::optional<uint64_t> firstStamp_;  // of the current pass
  double passOffset_ = 0;               // replay time at which the current pass began
  double lastTime_ = 0;
};

}  // namespace dashvell
