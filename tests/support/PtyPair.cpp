/*
 * Wraps a SerialEnd that owns the gateway side of the pseudo-terminal. Each I/O method first
 * checks end_, so after Vanish they stop without touching a descriptor. Write and Read wait in 20
 * ms polls against a five-second deadline.
 */
#include "tests/support/PtyPair.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>

#include "tools/gateway/PtyLink.h"

namespace dashvell::testing {
namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kPatience = std::chrono::seconds(5);

// Waits up to 20 ms for the descriptor to become ready for `events`.
void AwaitReady(int fd, short events) {
  pollfd p{fd, events, 0};
  ::poll(&p, 1, 20);
}

}  // namespace

PtyPair::PtyPair(const std::filesystem::path& link) : end_(std::make_unique<SerialEnd>()) {
  ok_ = end_->OpenPty(link.string(), error_);
  device_ = end_->deviceName();
}

PtyPair::~PtyPair() = default;

int PtyPair::fd() const {
  return end_ ? end_->fd() : -1;
}

bool PtyPair::Write(std::span<const uint8_t> bytes) {
  const auto giveUp = Clock::now() + kPatience;
  while (end_ && !bytes.empty()) {
    const std::size_t taken = end_->Write(bytes);
    bytes = bytes.subspan(taken);
    // The deadline is checked only when nothing was taken, but it runs from the start of the call,
    // so a slow trickle of partial writes can still fail after five seconds.
    if (taken == 0) {
      if (Clock::now() >= giveUp) return false;
      AwaitReady(end_->fd(), POLLOUT);
    }
  }
  return bytes.empty();
}

bool PtyPair::Write(std::string_view bytes) {
  return Write(std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
}

std::size_t PtyPair::WriteSome(std::string_view bytes) {
  if (!end_) return 0;
  return end_->Write(std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
}

std::string PtyPair::ReadAvailable() {
  std::string got;
  if (!end_) return got;
  char buf[256];
  for (ssize_t n; (n = ::read(end_->fd(), buf, sizeof buf)) > 0;) got.append(buf, std::size_t(n));
  return got;
}

std::string PtyPair::Read(std::size_t n) {
  std::string got;
  const auto giveUp = Clock::now() + kPatience;
  while (end_ && got.size() < n && Clock::now() < giveUp) {
    AwaitReady(end_->fd(), POLLIN);
    char buf[256];
    // Asks for no more than is still missing, so later bytes stay in the terminal for the next
    // read; for example, n 300 reads 256 and then at most 44.
    const ssize_t k = ::read(end_->fd(), buf, std::min(sizeof buf, n - got.size()));
    if (k > 0) got.append(buf, std::size_t(k));
  }
  return got;
}

void PtyPair::Vanish() {
  end_.reset();
}

}  // namespace dashvell::testing
