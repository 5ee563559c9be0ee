// A record's way through the real program: from the moment the last byte of
// a CCVS record with a new vehicle speed is written at the far end of a
// pseudo-terminal to the moment display 1018 is given that speed, with the
// real serial control, the real timers and the real event loop. Records go
// out at a random phase to the 100 ms refresh timer, so the figures cover the
// whole wait for the next pass. Prints p50, p99 and max in milliseconds, and
// how late a thread sleeping to a 100 ms schedule woke in the same run: on a
// shared virtual machine a sleeping thread can wake tens of milliseconds late,
// and that lateness lands on every figure here.
//   bench_latency [RECORDS]   (default 1000)
#include <fcntl.h>
#include <unistd.h>

#include <QApplication>
#include <QEventLoop>
#include <QSocketNotifier>
#include <QTimer>
#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <optional>
#include <random>
#include <thread>
#include <vector>

#include "bench/window/BenchWindow.h"
#include "core/GatewayRecord.h"
#include "platform/AnalogDisplay.h"

namespace dashvell {
namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

// The gateway's end: a pty master whose slave is linked as ports/COM1.
struct FarEnd {
  int fd = -1;
  explicit FarEnd(const std::filesystem::path& dataDir) {
    fd = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (fd < 0 || ::grantpt(fd) != 0 || ::unlockpt(fd) != 0) std::abort();
    std::filesystem::create_directories(dataDir / "ports");
    std::filesystem::create_symlink(::ptsname(fd), dataDir / "ports" / "COM1");
  }
  ~FarEnd() { ::close(fd); }
  // What the dashboard sends (its commands) is read and dropped.
  void Drain() {
    char buf[256];
    while (::read(fd, buf, sizeof buf) > 0) {
    }
  }
  bool Write(const GatewayRecord& r) {
    size_t done = 0;
    while (done < r.size()) {
      ssize_t n = ::write(fd, r.data() + done, r.size() - done);
      if (n < 0) return false;
      done += size_t(n);
    }
    return true;
  }
};

// CCVS (PGN 65265) from the engine with wheel-based speed raw/256 km/h.
GatewayRecord SpeedRecord(GatewayRecordWriter& writer, uint16_t raw) {
  std::array<uint8_t, 8> data{0xFF, uint8_t(raw & 0xFF), uint8_t(raw >> 8), 0xFF, 0xFF, 0xFF, 0xFF,
                              0xFF};
  return writer.Encode(J1939Id(6, 65265, 0), data);
}

// Runs the event loop for a while without spinning.
void PumpFor(std::chrono::microseconds d) {
  QEventLoop loop;
  QTimer::singleShot(std::chrono::duration_cast<std::chrono::milliseconds>(d), Qt::PreciseTimer,
                     &loop, &QEventLoop::quit);
  loop.exec();
}

// Sees the display's value change at the first event after the write that
// changed it: the write happens inside the refresh pass's timer event, and
// the housekeeping pass may follow in the same dispatch, before control is
// back in the loop below.
class WriteWatch : public QObject {
 public:
  explicit WriteWatch(const AnalogDisplay& display) : display_(display) {
    qApp->installEventFilter(this);
  }
  void Arm(double before, Clock::time_point written) {
    before_ = before;
    written_ = written;
    seenAfter_.reset();
  }
  // Milliseconds from the write to the change, once seen.
  const std::optional<double>& Check() {
    if (!seenAfter_ && display_.shownValue() != before_) seenAfter_ = Ms(Clock::now() - written_);
    return seenAfter_;
  }

 protected:
  bool eventFilter(QObject*, QEvent*) override {
    Check();
    return false;
  }

 private:
  const AnalogDisplay& display_;
  double before_ = 0;
  Clock::time_point written_;
  std::optional<double> seenAfter_{0.0};
};

// A thread of its own that sleeps to a 100 ms schedule and notes how late
// each wake-up came: the machine's share of the latency, which the program
// cannot help. A thread, not a timer in the window's loop, so that the
// window's own work (the housekeeping pass pacing its commands) is not
// counted as the machine's.
class WakeProbe {
 public:
  WakeProbe()
      : thread_([this] {
          auto due = Clock::now();
          while (!stop_) {
            due += std::chrono::milliseconds(100);
            std::this_thread::sleep_until(due);
            const auto now = Clock::now();
            std::lock_guard lock(mutex_);
            lateness_.push_back(Ms(now - due));
          }
        }) {}
  ~WakeProbe() { Stop(); }
  std::vector<double> Stop() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    std::lock_guard lock(mutex_);
    return lateness_;
  }

 private:
  std::atomic<bool> stop_{false};
  std::mutex mutex_;
  std::vector<double> lateness_;
  std::thread thread_;
};

double Percentile(std::vector<double> v, double p) {
  std::sort(v.begin(), v.end());
  size_t i = size_t(p * double(v.size() - 1) + 0.5);
  return v[std::min(i, v.size() - 1)];
}

int Run(int records) {
  bench::TempDataDirectory dir;
  FarEnd far(dir.path());
  auto dlg = bench::MakeRealWindow();
  dlg->OnInitDialog();
  dlg->show();
  QSocketNotifier commands(far.fd, QSocketNotifier::Read);
  QObject::connect(&commands, &QSocketNotifier::activated, [&far] { far.Drain(); });
  auto* shown = dynamic_cast<AnalogDisplay*>(dlg->item(1018));
  if (!shown || dlg->state().portOpen == 0) {
    std::fprintf(stderr, "bench_latency: the window did not open its port\n");
    return 1;
  }
  GatewayRecordWriter writer;
  std::mt19937 random(1018);
  std::uniform_int_distribution<int> phaseUs(0, 100000);
  // Warm up: the link is live and the first passes are done.
  for (int i = 0; i < 10; ++i) {
    far.Write(SpeedRecord(writer, uint16_t(5000 + i)));
    PumpFor(std::chrono::milliseconds(100));
  }
  std::vector<double> latencies;
  int missed = 0;
  WriteWatch watch(*shown);
  WakeProbe probe;
  for (int i = 0; i < records; ++i) {
    PumpFor(std::chrono::microseconds(phaseUs(random)));
    const double before = shown->shownValue();
    const uint16_t raw = uint16_t(8000 + (i % 2 ? 64 * (i % 97) : 32 * (i % 89) + 7000));
    if (!far.Write(SpeedRecord(writer, raw))) return 1;
    const auto written = Clock::now();
    watch.Arm(before, written);
    const auto giveUp = written + std::chrono::seconds(1);
    while (!watch.Check() && Clock::now() < giveUp)
      QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    if (watch.Check())
      latencies.push_back(*watch.Check());
    else
      ++missed;
  }
  std::vector<double> late = probe.Stop();
  if (late.empty()) late.push_back(0);
  dlg.reset();
  if (latencies.empty()) {
    std::fprintf(stderr, "bench_latency: no record was shown\n");
    return 1;
  }
  std::printf(
      "latency_p50_ms %.2f\nlatency_p99_ms %.2f\nlatency_max_ms %.2f\nrecords %zu\n"
      "missed %d\nwake_late_p50_ms %.2f\nwake_late_p99_ms %.2f\nwakes %zu\n",
      Percentile(latencies, 0.50), Percentile(latencies, 0.99), Percentile(latencies, 1.0),
      latencies.size(), missed, Percentile(late, 0.50), Percentile(late, 0.99), late.size());
  return missed == 0 ? 0 : 1;
}

}  // namespace
}  // namespace dashvell

int main(int argc, char** argv) {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  dashvell::bench::ApplyProgramLook();
  const int records = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1000;
  return dashvell::Run(records);
}
