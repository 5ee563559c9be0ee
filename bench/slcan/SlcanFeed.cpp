// bench_slcan_feed LINK RATE SECONDS [--hold PHASE]: an slcan adapter on a bus at 1 Mbit/s,
// played on a pseudo-terminal linked at LINK, for the dashboard's slcan
// source (dashvell --slcan LINK). Once the program has opened the channel at
// 1M it streams RATE frames a second of the simulated drive's mix for
// SECONDS (0: until it is stopped), one T line each as it falls due; with
// --hold, the drive frozen at the end of PHASE (as dashvell-gateway --hold),
// so that every value is there from the first frames. Like a
// real adapter it holds only a few kilobytes the program has not read yet:
// a frame due while they wait is lost, never written late. Says
// "bench_slcan_feed: ready" on standard error once the terminal is there;
// when every frame has fallen due it prints "written W lost L" on standard
// output, and keeps the terminal until it is stopped (SIGTERM), so that the
// program can read what is left.
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <thread>
#include <vector>

#include "bus/SlcanProtocol.h"
#include "tests/support/FakeSlcanAdapter.h"
#include "tools/gateway/FrameSource.h"
#include "tools/gateway/Scenario.h"

namespace {

// A USB slcan adapter's buffer towards the host: about 150 lines.
constexpr size_t kAdapterBufferBytes = 4096;

std::atomic<bool> gStop{false};
void OnSignal(int) {
  gStop = true;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace dashvell;
  const bool hold = argc == 6 && std::string_view(argv[4]) == "--hold";
  if (argc != 4 && !hold) {
    std::fprintf(stderr, "usage: bench_slcan_feed LINK RATE SECONDS [--hold PHASE]\n");
    return 2;
  }
  const double rate = std::atof(argv[2]);
  const double seconds = std::atof(argv[3]);
  if (rate <= 0 || seconds < 0) {
    std::fprintf(stderr, "bench_slcan_feed: RATE must be positive, SECONDS 0 or more\n");
    return 2;
  }
  std::signal(SIGTERM, OnSignal);
  std::signal(SIGINT, OnSignal);
  // The drive's broadcast mix at that rate; looped when it runs untimed.
  ScenarioOptions drive;
  drive.recordsPerSecond = rate;
  if (hold) {
    drive.holdAt = PhaseEnd(argv[5]);
    if (!drive.holdAt) {
      std::fprintf(stderr, "bench_slcan_feed: no phase \"%s\"\n", argv[5]);
      return 2;
    }
  }
  std::vector<CanFrame> frames;
  MakeScenarioSource(drive)->Collect(seconds > 0 ? seconds - 1 / rate : 10.0, frames);
  const size_t total = frames.size();

  testing::FakeSlcanAdapter adapter(argv[1], kSlcanBitrates[3]);
  if (!adapter.ok()) {
    std::fprintf(stderr, "bench_slcan_feed: %s\n", adapter.error().c_str());
    return 1;
  }
  adapter.HoldAtMost(kAdapterBufferBytes);
  adapter.Stream(std::move(frames), rate, seconds == 0);
  std::fprintf(stderr, "bench_slcan_feed: ready\n");
  bool told = seconds == 0;
  while (!gStop) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (!told && adapter.FramesWritten() + adapter.FramesLost() >= total) {
      told = true;
      std::printf("written %zu lost %zu\n", adapter.FramesWritten(), adapter.FramesLost());
      std::fflush(stdout);
    }
  }
  return 0;
}
