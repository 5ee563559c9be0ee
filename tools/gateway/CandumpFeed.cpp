/*
 * Reads candump text from a descriptor, splits it into lines and appends each parsed 29-bit frame;
 * the first malformed line is reported here and the rest only counted. Standard input can be
 * opened only once, and other paths are reopenable unless they are regular files.
 */
#include "tools/gateway/CandumpFeed.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ostream>

#include "tools/gateway/CandumpReader.h"

namespace dashvell {

CandumpFeed::CandumpFeed(std::string path, std::ostream& report)
    : path_(std::move(path)), report_(report) {}

CandumpFeed::~CandumpFeed() {
  Close();
}

std::string CandumpFeed::Name() const {
  return path_ == "-" ? "candump input on standard input" : "candump input " + path_;
}

bool CandumpFeed::Open(std::string& error) {
  Close();
  // A fresh splitter, so a partial line left by an earlier writer is not joined to the next one.
  lines_ = {};
  if (path_ == "-") {
    if (stdinTaken_) {
      error = "standard input has ended";
      return false;
    }
    stdinTaken_ = true;
    fd_ = STDIN_FILENO;
    return true;
  }
  // Not blocking: a named pipe without a writer yet opens at once.
  fd_ = open(path_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd_ < 0) {
    error = "cannot read " + path_ + ": " + std::strerror(errno);
    return false;
  }
  struct stat st {};
  reopenable_ = fstat(fd_, &st) == 0 && !S_ISREG(st.st_mode);
  return true;
}

void CandumpFeed::Close() {
  // Standard input (descriptor 0) and a closed feed (-1) are left open.
  if (fd_ > STDIN_FILENO) close(fd_);
  fd_ = -1;
}

BusAdapter::ReadResult CandumpFeed::Read(short, std::vector<CanFrame>& out, bool& got) {
  char buf[4096];
  ssize_t n = read(fd_, buf, sizeof buf);
  // Nothing waiting (EAGAIN) or an interrupted read is not a loss; any other error is.
  if (n < 0) return errno == EAGAIN || errno == EINTR ? ReadResult::kOk : ReadResult::kGone;
  if (n == 0) {
    // A last line without its line end still counts.
    Take('\n', out);
    return ReadResult::kEnded;
  }
  got = true;
  for (ssize_t i = 0; i < n; ++i) Take(uint8_t(buf[i]), out);
  return ReadResult::kOk;
}

void CandumpFeed::Take(uint8_t b, std::vector<CanFrame>& out) {
  const std::optional<LineSplitter::Line> line = lines_.Feed(b);
  if (!line) return;
  CandumpLine l = ParseCandumpLine(line->text);
  if (line->tooLong) l = {CandumpLine::Kind::kMalformed, 0, {}, "too long"};
  if (l.kind == CandumpLine::Kind::kFrame) {
    out.push_back(l.frame);
  } else if (l.kind == CandumpLine::Kind::kMalformed && malformed_++ == 0) {
    report_ << "dashvell-gateway: " << Name() << " had \"" << Printable(line->text) << "\" ("
            << l.problem << "); skipped, and later such lines are only counted\n";
  }
}

}  // namespace dashvell
