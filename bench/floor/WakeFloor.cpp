// bench_wake_floor DEVICE BYTES_PER_SECOND: wakes as the dashboard does and
// does nothing else, to show what the wake-ups alone cost on this machine. It
// reads whatever arrives on DEVICE (the gateway's records) as soon as it
// arrives, wakes every 100 ms as the refresh timer does, and once a second
// writes BYTES_PER_SECOND empty-line bytes, each followed by the same pacing
// wait the gateway commands use. It starts the gateway with "AT ST1" first. Runs until it is
// killed; bench/run reads its processor time from /proc as it does the dashboard's.
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "platform/MillisecondCounter.h"

namespace {

using Clock = std::chrono::steady_clock;

int OpenRaw(const char* device) {
  const int fd = ::open(device, O_RDWR | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return -1;
  termios t{};
  if (::tcgetattr(fd, &t) == 0) {
    ::cfmakeraw(&t);
    ::cfsetspeed(&t, B115200);
    ::tcsetattr(fd, TCSANOW, &t);
  }
  return fd;
}

// One byte, then wait until the counter has moved on by two, as the
// dashboard paces its commands.
void PacedByte(int fd, char byte, dashvell::MillisecondCounter& counter) {
  if (::write(fd, &byte, 1) < 0) return;
  const uint32_t t0 = counter.Now();
  const uint32_t end = t0 + 2u;
  for (uint32_t t = counter.Now(); t0 <= t && t < end; t = counter.Now()) counter.PauseUntil(end);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: bench_wake_floor DEVICE BYTES_PER_SECOND\n");
    return 2;
  }
  const int fd = OpenRaw(argv[1]);
  if (fd < 0) {
    std::perror(argv[1]);
    return 1;
  }
  const int bytesPerSecond = std::atoi(argv[2]);
  dashvell::MillisecondCounter& counter = dashvell::SystemMillisecondCounter();
  // The gateway sends nothing until it is asked to.
  for (char c : {'A', 'T', ' ', 'S', 'T', '1', '\r', '\n'}) PacedByte(fd, c, counter);
  auto nextTick = Clock::now() + std::chrono::milliseconds(100);
  for (int tick = 1;;) {
    // Rounded up: a timeout cut short would spin through the last millisecond.
    const auto wait = std::chrono::ceil<std::chrono::milliseconds>(nextTick - Clock::now()).count();
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, int(wait > 0 ? wait : 0)) > 0 && (p.revents & POLLIN)) {
      char buf[4096];
      while (::read(fd, buf, sizeof buf) > 0) {
      }
    }
    if (Clock::now() < nextTick) continue;
    nextTick += std::chrono::milliseconds(100);
    if (++tick % 10 == 0)
      for (int i = 0; i < bytesPerSecond; ++i) PacedByte(fd, '\n', counter);
  }
}
