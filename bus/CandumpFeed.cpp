/*
 * Reads candump text as a BusAdapter. Open either takes standard input or opens the path without
 * blocking. Read drains what is waiting and passes it byte by byte to Take, which splits it into
 * lines, parses each one and appends frames or tallies malformed lines. Every frame in one batch
 * that has no stamp of its own gets the same wall-clock time, taken before the read.
 */
#include "bus/CandumpFeed.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "bus/CandumpLines.h"
#include "bus/ReadBatch.h"
#include "bus/WallClock.h"

namespace dashvell {

CandumpFeed::CandumpFeed(std::string path) : path_(std::move(path)) {}

CandumpFeed::~CandumpFeed() {
  Close();
}

std::string CandumpFeed::Name() const {
  return path_ == "-" ? "candump input on standard input" : "candump input " + path_;
}

OpenResult CandumpFeed::Open() {
  Close();
  // Drops any partial line left over from the previous input.
  lines_ = {};
  if (path_ == "-") {
    // A feed hands out standard input only once; an Open after that reports kNever.
    if (stdinTaken_) return {OpenStatus::kNever, "standard input has ended"};
    stdinTaken_ = true;
    fd_ = STDIN_FILENO;
    return {};
  }
  // Not blocking: a named pipe without a writer yet opens at once.
  fd_ = open(path_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd_ < 0) return {OpenStatus::kFailed, "cannot read " + path_ + ": " + std::strerror(errno)};
  struct stat st {};
  const bool known = fstat(fd_, &st) == 0;
  // A folder opens, but can never be read.
  if (known && S_ISDIR(st.st_mode)) {
    Close();
    return {OpenStatus::kNever, "cannot read " + path_ + ": it is a folder, not a candump log"};
  }
  // Only something that is neither a regular file nor of unknown type, such as a named pipe, may
  // be opened again.
  reopenable_ = known && !S_ISREG(st.st_mode);
  return {};
}

void CandumpFeed::Close() {
  // Standard input is only forgotten here, never closed, so the process keeps it.
  if (fd_ > STDIN_FILENO) close(fd_);
  fd_ = -1;
}

ReadOutcome CandumpFeed::Read(std::vector<CanFrame>& out) {
  ReadOutcome r;
  if (fd_ < 0) return r;
  const uint64_t received = WallClockMicros();
  const BatchRead batch = ReadBatch(fd_, false, [&](std::span<const uint8_t> bytes) {
    for (uint8_t b : bytes) Take(b, received, out);
  });
  r.heard = batch.bytes > 0;
  if (batch.failed) r.status = ReadStatus::kGone;
  if (batch.ended) {
    // A last line without its line end still counts.
    Take('\n', received, out);
    r.status = ReadStatus::kEnded;
  }
  return r;
}

void CandumpFeed::Take(uint8_t b, uint64_t received, std::vector<CanFrame>& out) {
  const std::optional<LineSplitter::Line> line = lines_.Feed(b);
  if (!line) return;
  CandumpLine l = ParseCandumpLine(line->text);
  if (line->tooLong) l = {CandumpLine::Kind::kMalformed, false, {}, "too long"};
  if (l.kind == CandumpLine::Kind::kFrame) {
    if (!l.stamped) l.frame.timestampUs = received;
    out.push_back(l.frame);
  } else if (l.kind == CandumpLine::Kind::kMalformed) {
    malformed_.Note(line->text, l.problem);
  }
}

}  // namespace dashvell
