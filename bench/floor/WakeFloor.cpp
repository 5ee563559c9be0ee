// bench_wake_floor DEVICE BYTES_PER_SECOND: wakes as the dashboard does and
// does nothing else, to show what the wake-ups alone cost on this machine. It
// reads what arrives on DEVICE (the gateway's records) as the serial control
// does: at once after a quiet spell, then, while bytes keep coming, once at
// the end of each hold-off, without watching the device in between. It wakes
// as often as the refresh timer does, and once a housekeeping period (a
// second) sends BYTES_PER_SECOND empty lines of one byte each through the
// dashboard's own paced command writer. It starts the gateway with "AT ST1"
// first. Runs until it is killed; bench/run reads its processor time from
// /proc as it does the dashboard's.
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bus/RawTerminal.h"
#include "core/GatewayProtocol.h"
#include "core/VehicleState.h"
#include "dash/DashTimers.h"
#include "link/CMSComm.h"
#include "link/GatewayCommands.h"
#include "platform/clocks/MillisecondCounter.h"
#include "platform/serial/ReadHoldOff.h"

namespace {

using Clock = std::chrono::steady_clock;

// Reads everything DEVICE holds; returns how many bytes that was.
size_t Drain(int fd) {
  char buf[4096];
  size_t total = 0;
  for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) > 0;) total += size_t(n);
  return total;
}

// Hands what the commands transmit straight to the port: the floor paces its
// bytes with the dashboard's own writer, and so with its very waits.
class PortWriter : public dashvell::Control {
 public:
  explicit PortWriter(int fd) : fd_(fd) {}
  void PutProperty(dashvell::DispId id, const dashvell::Variant& value) override {
    if (id != dashvell::CMSComm::kTransmitData) return;
    const dashvell::ByteArray& bytes = value.bytes();
    if (::write(fd_, bytes.data(), bytes.size()) < 0) {
      // The gateway went away; bench/run stops us soon after.
    }
  }
  dashvell::Variant GetProperty(dashvell::DispId) override { return {}; }

 private:
  int fd_;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: bench_wake_floor DEVICE BYTES_PER_SECOND\n");
    return 2;
  }
  std::string error;
  const int fd = dashvell::OpenRawTerminal(argv[1], false, error);
  if (fd < 0) {
    std::fprintf(stderr, "bench_wake_floor: %s\n", error.c_str());
    return 1;
  }
  const int bytesPerSecond = std::atoi(argv[2]);
  PortWriter port(fd);
  dashvell::CMSComm comm;
  comm.Attach(&port);
  dashvell::VehicleState state;
  dashvell::GatewayCommands commands(state, comm, dashvell::SystemMillisecondCounter());
  // The gateway sends nothing until it is asked to.
  commands.SendGatewayCommand(dashvell::kStreamStartCommand);
  constexpr std::chrono::milliseconds kHoldOff{dashvell::kReadHoldOffMs};
  constexpr std::chrono::milliseconds kTick{dashvell::kRefreshPeriodMs};
  constexpr int kTicksPerCommands = dashvell::kHousekeepingPeriodMs / dashvell::kRefreshPeriodMs;
  auto nextTick = Clock::now() + kTick;
  bool watching = true;  // false while a hold-off runs
  Clock::time_point holdOffEnd;
  for (int tick = 1;;) {
    const auto due = watching ? nextTick : std::min(nextTick, holdOffEnd);
    // Rounded up: a timeout cut short would spin through the last millisecond.
    const auto wait = std::chrono::ceil<std::chrono::milliseconds>(due - Clock::now()).count();
    // A negative descriptor is left out of the poll: during a hold-off only
    // the clock wakes us.
    pollfd p{watching ? fd : -1, POLLIN, 0};
    const bool readable = ::poll(&p, 1, int(wait > 0 ? wait : 0)) > 0 && (p.revents & POLLIN);
    if (watching && readable) {
      Drain(fd);
      watching = false;
      holdOffEnd = Clock::now() + kHoldOff;
    } else if (!watching && Clock::now() >= holdOffEnd) {
      if (Drain(fd) > 0) {
        holdOffEnd = Clock::now() + kHoldOff;
      } else {
        watching = true;
      }
    }
    if (Clock::now() < nextTick) continue;
    nextTick += kTick;
    if (++tick % kTicksPerCommands == 0)
      for (int i = 0; i < bytesPerSecond; ++i) commands.SendGatewayCommand("\n");
  }
}
