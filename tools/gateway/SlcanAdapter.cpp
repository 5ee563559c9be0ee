/*
 * Bridges a Lawicel slcan adapter on a serial device into the gateway. Open opens the device raw
 * through SerialEnd and sends the channel's opening commands. Read splits the incoming bytes into
 * lines and keeps the 29-bit frames, and Send writes one frame line unless the adapter is
 * listen-only. The destructor closes the channel again while the device is still open.
 */
#include "tools/gateway/SlcanAdapter.h"

#include <unistd.h>

#include <cerrno>
#include <ostream>

#include "tools/gateway/PtyLink.h"

namespace dashvell {

SlcanAdapter::SlcanAdapter(std::string device, SlcanBitrate rate, bool listenOnly,
                           std::ostream& report)
    : device_(std::move(device)), rate_(rate), listenOnly_(listenOnly), report_(report) {}

SlcanAdapter::~SlcanAdapter() {
  // Leave the adapter's channel closed, as we found it.
  if (end_) WriteAll(kSlcanCloseCommand);
}

// end_ is set before the commands are written because WriteAll writes through it; on failure it is
// reset, so fd() reports -1 again.
bool SlcanAdapter::Open(std::string& error) {
  auto end = std::make_unique<SerialEnd>();
  if (!end->OpenDevice(device_, error)) return false;
  end_ = std::move(end);
  // A fresh splitter, so a partial line left from an earlier session is not joined to new input.
  lines_ = {};
  if (!WriteAll(SlcanOpenCommands(rate_, listenOnly_))) {
    error = "cannot send the opening commands to " + device_;
    end_.reset();
    return false;
  }
  return true;
}

void SlcanAdapter::Close() {
  end_.reset();
}

int SlcanAdapter::fd() const {
  return end_ ? end_->fd() : -1;
}

bool SlcanAdapter::WriteAll(std::string_view text) {
  const auto* p = reinterpret_cast<const uint8_t*>(text.data());
  std::span<const uint8_t> rest(p, text.size());
  // A few short lines: the adapter's buffer takes them at once, or it is
  // not listening at all.
  for (int tries = 0; !rest.empty() && tries < 100; ++tries) {
    rest = rest.subspan(end_->Write(rest));
    if (!rest.empty()) usleep(1000);
  }
  return rest.empty();
}

BusAdapter::ReadResult SlcanAdapter::Read(short, std::vector<CanFrame>& out, bool& got) {
  uint8_t buf[4096];
  const ssize_t n = read(end_->fd(), buf, sizeof buf);
  if (n < 0) return errno == EAGAIN || errno == EINTR ? ReadResult::kOk : ReadResult::kGone;
  // Poll said there is something; a terminal that reads nothing hung up.
  if (n == 0) return ReadResult::kGone;
  got = true;
  for (ssize_t i = 0; i < n; ++i) {
    const std::optional<LineSplitter::Line> line = lines_.Feed(buf[i]);
    if (!line) continue;
    SlcanLine l = line->tooLong ? SlcanLine{SlcanLine::Kind::kMalformed, {}, "too long"}
                                : ParseSlcanLine(line->text);
    if (l.kind == SlcanLine::Kind::kFrame) {
      out.push_back(l.frame);
    } else if (l.kind == SlcanLine::Kind::kMalformed && malformed_++ == 0) {
      report_ << "dashvell-gateway: " << Name() << " sent \"" << Printable(line->text) << "\" ("
              << l.problem << "); skipped, and later such lines are only counted\n";
    }
  }
  return ReadResult::kOk;
}

bool SlcanAdapter::Send(uint32_t id, std::span<const uint8_t> data) {
  // A closed or listen-only adapter sends nothing and reports failure.
  return end_ && !listenOnly_ && WriteAll(SlcanFrameLine(id, data));
}

}  // namespace dashvell
