#include "bus/CandumpFeed.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "bus/CandumpLines.h"
#include "bus/WallClock.h"

namespace dashvell {
namespace {

// One Read takes at most this much (a file is always readable), so that a
// long log cannot keep the caller's loop from its other work.
constexpr size_t kMaxBatchBytes = 64 * 1024;

}  // namespace

CandumpFeed::CandumpFeed(std::string path) : path_(std::move(path)) {}

CandumpFeed::~CandumpFeed() {
  Close();
}

std::string CandumpFeed::Name() const {
  return path_ == "-" ? "candump input on standard input" : "candump input " + path_;
}

OpenResult CandumpFeed::Open() {
  Close();
  lines_ = {};
  if (path_ == "-") {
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
  reopenable_ = known && !S_ISREG(st.st_mode);
  return {};
}

void CandumpFeed::Close() {
  if (fd_ > STDIN_FILENO) close(fd_);
  fd_ = -1;
}

ReadOutcome CandumpFeed::Read(std::vector<CanFrame>& out) {
  ReadOutcome r;
  if (fd_ < 0) return r;
  const uint64_t received = WallClockMicros();
  char buf[4096];
  for (size_t total = 0; total < kMaxBatchBytes;) {
    const ssize_t n = read(fd_, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      if (errno != EAGAIN) r.status = ReadStatus::kGone;
      break;
    }
    if (n == 0) {
      // A last line without its line end still counts.
      Take('\n', received, out);
      r.status = ReadStatus::kEnded;
      break;
    }
    r.heard = true;
    for (ssize_t i = 0; i < n; ++i) Take(uint8_t(buf[i]), received, out);
    total += size_t(n);
    if (size_t(n) < sizeof buf) break;  // all there was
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
