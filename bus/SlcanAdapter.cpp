#include "bus/SlcanAdapter.h"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

#include "bus/RawTerminal.h"
#include "bus/ReadBatch.h"
#include "bus/WallClock.h"

namespace dashvell {
namespace {

// Whether the terminal has hung up (the adapter was unplugged).
bool HungUp(int fd) {
  pollfd p{fd, POLLIN, 0};
  return poll(&p, 1, 0) > 0 && (p.revents & (POLLHUP | POLLERR | POLLNVAL));
}

}  // namespace

SlcanAdapter::SlcanAdapter(std::string device, SlcanBitrate rate, bool listenOnly)
    : device_(std::move(device)), rate_(rate), listenOnly_(listenOnly) {}

SlcanAdapter::~SlcanAdapter() {
  // Leave the adapter's channel closed, as we found it.
  if (fd_ >= 0) WriteAll(kSlcanCloseCommand);
  Close();
}

OpenResult SlcanAdapter::Open() {
  Close();
  std::string error;
  bool never = false;
  fd_ = OpenRawTerminal(device_, true, error, &never);
  if (fd_ < 0) return {never ? OpenStatus::kNever : OpenStatus::kFailed, error};
  // What waits from before (a refusal left unread by an earlier run, frames
  // of a channel left open) answers none of our commands.
  tcflush(fd_, TCIFLUSH);
  lines_ = {};
  const std::array<std::string, 3> commands = SlcanOpenCommands(rate_, listenOnly_);
  if (!WriteAll(SlcanCommandText(commands))) {
    Close();
    return {OpenStatus::kFailed, "cannot send the opening commands to " + device_};
  }
  if (std::optional<std::string> refused = AwaitAnswers(commands)) {
    Close();
    return {OpenStatus::kFailed, *refused};
  }
  return {};
}

std::optional<std::string> SlcanAdapter::AwaitAnswers(const std::array<std::string, 3>& commands) {
  using Clock = std::chrono::steady_clock;
  const auto giveUp = Clock::now() + std::chrono::milliseconds(kAnswerMs);
  size_t answered = 0;
  while (answered < commands.size()) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(giveUp - Clock::now()).count();
    if (left <= 0) break;
    pollfd p{fd_, POLLIN, 0};
    if (poll(&p, 1, int(left)) <= 0) continue;
    if (!(p.revents & POLLIN)) break;  // hung up: Read will say so
    // A byte at a time: whatever follows the last answer is left for Read,
    // whose caller waits for it on the descriptor.
    uint8_t b = 0;
    const ssize_t n = read(fd_, &b, 1);
    if (n < 0 && errno != EAGAIN && errno != EINTR) break;
    if (n <= 0) continue;
    const std::optional<LineSplitter::Line> line = lines_.Feed(b);
    if (!line || line->tooLong) continue;
    const SlcanLine l = ParseSlcanLine(line->text);
    // Anything else before the answers is left over from before our "C".
    if (l.kind != SlcanLine::Kind::kAnswer) continue;
    const std::string& command = commands[answered++];
    // Lawicel's adapters answer BELL to "C" when the channel is closed
    // already, their usual state; a refused bit rate or open is a channel
    // that is not as we asked, and nothing would ever arrive.
    if (l.refused && command != "C") {
      return "the " + Name() + " refused \"" + command + "\" (it answered BELL)";
    }
  }
  return std::nullopt;
}

void SlcanAdapter::Close() {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
}

bool SlcanAdapter::WriteAll(std::string_view text) {
  const char* p = text.data();
  size_t rest = text.size();
  // A few short lines: the adapter's buffer takes them at once, or it is
  // not listening at all.
  for (int tries = 0; rest > 0 && tries < 100; ++tries) {
    const ssize_t n = write(fd_, p, rest);
    if (n > 0) {
      p += n;
      rest -= size_t(n);
    }
    if (rest > 0) usleep(1000);
  }
  return rest == 0;
}

ReadOutcome SlcanAdapter::Read(std::vector<CanFrame>& out) {
  ReadOutcome r;
  if (fd_ < 0) return r;
  const uint64_t received = WallClockMicros();
  const BatchRead batch = ReadBatch(fd_, true, [&](std::span<const uint8_t> bytes) {
    for (uint8_t b : bytes) {
      const std::optional<LineSplitter::Line> line = lines_.Feed(b);
      if (!line) continue;
      SlcanLine l = line->tooLong ? SlcanLine{SlcanLine::Kind::kMalformed, false, {}, "too long"}
                                  : ParseSlcanLine(line->text);
      if (l.kind == SlcanLine::Kind::kFrame) {
        l.frame.timestampUs = received;
        out.push_back(l.frame);
      } else if (l.kind == SlcanLine::Kind::kMalformed) {
        malformed_.Note(line->text, l.problem);
      }
    }
  });
  r.heard = batch.bytes > 0;
  // With VMIN = 0 an empty read returns 0 whether or not the adapter hung
  // up: when nothing at all came, ask poll.
  if (batch.failed || (batch.bytes == 0 && batch.ended && HungUp(fd_))) {
    r.status = ReadStatus::kGone;
  }
  return r;
}

bool SlcanAdapter::Send(const CanFrame& frame) {
  return fd_ >= 0 && !listenOnly_ && WriteAll(SlcanFrameLine(frame));
}

}  // namespace dashvell
