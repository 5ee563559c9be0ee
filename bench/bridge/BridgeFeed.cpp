// bench_bridge_feed RATE SECONDS LINK: plays "candump -L can0" on a busy bus
// for the bridge's processor figure. Writes RATE candump -L lines a second
// of the simulated drive's mix to standard output, one line at a time as a
// bus delivers them, for SECONDS; meanwhile it opens LINK, the bridge's
// pseudo-terminal, sends "AT ST1" and reads every record as the dashboard
// would. Prints how many lines it wrote and how many records came back.
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "bus/CandumpLines.h"
#include "bus/RawTerminal.h"
#include "core/GatewayProtocol.h"
#include "tools/gateway/FrameSource.h"

namespace {

using Clock = std::chrono::steady_clock;

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: bench_bridge_feed RATE SECONDS LINK\n");
    return 2;
  }
  const double rate = std::atof(argv[1]);
  const double seconds = std::atof(argv[2]);
  std::string error;
  const int link = dashvell::OpenRawTerminal(argv[3], false, error);
  if (link < 0 || rate <= 0) {
    std::fprintf(stderr, "bench_bridge_feed: %s\n",
                 link < 0 ? error.c_str() : "RATE must be positive");
    return 1;
  }
  const std::string_view start = dashvell::kStreamStartCommand;
  if (::write(link, start.data(), start.size()) != ssize_t(start.size())) return 1;

  dashvell::ScenarioOptions options;
  options.recordsPerSecond = rate;
  auto drive = dashvell::MakeScenarioSource(options);
  std::vector<dashvell::CanFrame> due;
  const auto begin = Clock::now();
  long lines = 0, bytesBack = 0;
  for (;;) {
    const double now = std::chrono::duration<double>(Clock::now() - begin).count();
    if (now >= seconds) break;
    due.clear();
    drive->Collect(now, due);
    for (dashvell::CanFrame& f : due) {
      f.timestampUs = uint64_t((1700000000 + now) * 1e6);
      const std::string line = dashvell::CandumpLineOf(f) + "\n";
      if (::write(STDOUT_FILENO, line.data(), line.size()) != ssize_t(line.size())) return 1;
      ++lines;
    }
    // Until the next frame is due, read what the bridge sent.
    const double next = double(lines + 1) / rate;
    pollfd p{link, POLLIN, 0};
    const int waitMs = int(std::max(0.0, (next - now) * 1000));
    if (::poll(&p, 1, waitMs) > 0) {
      char buf[4096];
      const ssize_t n = ::read(link, buf, sizeof buf);
      if (n > 0) bytesBack += n;
    }
  }
  std::fprintf(stderr, "bench_bridge_feed: %ld lines written, %ld records back\n", lines,
               bytesBack / 20);
  return 0;
}
