// A record's way through the real program: from the moment the last byte of
// a CCVS record with a new vehicle speed is written at the far end of a
// pseudo-terminal to the moment the speed readout is given that speed, with the
// real serial control, the real timers and the real event loop. Records go
// out at a random phase to the 100 ms refresh timer, so the figures cover the
// whole wait for the next pass. Prints p50, p99 and max in milliseconds.
// On a shared virtual machine a sleeping thread can wake tens of milliseconds
// late, and that lands on every figure here; so it also prints how late the
// refresh passes themselves ran against their 100 ms schedule, and the
// latencies with the lateness of the pass that showed each record taken out.
// With --trends the Trends window is open beside the panel, plotting eight of
// its values (vehicle speed among them) live over a minute.
//   bench_latency [RECORDS] [--trends]   (default 1000 records)

#include <QApplication>
#include <QEventLoop>
#include <QSocketNotifier>
#include <QTimer>
#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>
#include <random>
#include <vector>

#include "app/ProgramLook.h"
#include "bench/window/BenchWindow.h"
#include "core/GatewayRecord.h"
#include "core/j1939/DataAccess.h"
#include "core/j1939/Identifier.h"
#include "dash/PanelTrends.h"
#include "dash/ResourceIds.h"
#include "platform/instruments/AnalogDisplay.h"
#include "platform/instruments/TrendPlot.h"
#include "tests/support/PtyPair.h"
#include "tests/support/TempDataDirectory.h"

namespace dashvell {
namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

// CCVS from the engine with the wheel-based speed's raw value (1/256 km/h).
GatewayRecord SpeedRecord(GatewayRecordWriter& writer, uint16_t raw) {
  std::array<uint8_t, 8> data = NotAvailableData();
  j1939::PutRaw(data, j1939::kWheelBasedVehicleSpeed.at, raw);
  return writer.Encode(j1939::IdentifierOf(j1939::kCcvs, j1939::kEngineAddress), data);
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
  void Arm(double before) {
    before_ = before;
    seenAt_.reset();
  }
  // When the change was seen, once it was.
  const std::optional<Clock::time_point>& Check() {
    if (!seenAt_ && display_.shownValue() != before_) seenAt_ = Clock::now();
    return seenAt_;
  }

 protected:
  bool eventFilter(QObject*, QEvent*) override {
    Check();
    return false;
  }

 private:
  const AnalogDisplay& display_;
  double before_ = 0;
  std::optional<Clock::time_point> seenAt_{Clock::time_point{}};
};

// When each of the window's timer events was delivered, by timer.
class PassLog : public QObject {
 public:
  explicit PassLog(QObject* window) : window_(window) { qApp->installEventFilter(this); }

  // The refresh timer's events (the most frequent of the window's timers),
  // each with how late it came against a 100 ms schedule that, as Qt's
  // precise timers do, keeps its phase unless a whole period is missed.
  std::vector<std::pair<Clock::time_point, double>> RefreshLateness() const {
    std::map<int, std::vector<Clock::time_point>> byTimer;
    for (const auto& [id, at] : events_) byTimer[id].push_back(at);
    const std::vector<Clock::time_point>* refresh = nullptr;
    for (const auto& [id, times] : byTimer)
      if (!refresh || times.size() > refresh->size()) refresh = &times;
    std::vector<std::pair<Clock::time_point, double>> out;
    if (!refresh) return out;
    // Each stretch of the schedule is anchored at its earliest-running pass.
    size_t from = 0;
    auto close = [&](size_t to) {
      double early = 0;
      for (size_t i = from; i < to; ++i) early = std::min(early, out[i].second);
      for (size_t i = from; i < to; ++i) out[i].second -= early;
      from = to;
    };
    Clock::time_point due = refresh->front();
    for (Clock::time_point at : *refresh) {
      if (at - due >= kPeriod) {
        close(out.size());
        due = at;
      }
      out.emplace_back(at, Ms(at - due));
      due += kPeriod;
    }
    close(out.size());
    return out;
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == window_ && event->type() == QEvent::Timer)
      events_.emplace_back(static_cast<QTimerEvent*>(event)->timerId(), Clock::now());
    return false;
  }

 private:
  static constexpr std::chrono::milliseconds kPeriod{100};
  QObject* window_;
  std::vector<std::pair<int, Clock::time_point>> events_;
};

double Percentile(std::vector<double> v, double p) {
  std::sort(v.begin(), v.end());
  size_t i = size_t(p * double(v.size() - 1) + 0.5);
  return v[std::min(i, v.size() - 1)];
}

int Run(int records, bool trends) {
  testing::TempDataDirectory dir{"bench-latency"};
  // The gateway's end, linked as ports/COM1.
  testing::PtyPair far(dir / "ports" / "COM1");
  if (!far.ok()) {
    std::fprintf(stderr, "bench_latency: %s\n", far.error().c_str());
    return 1;
  }
  auto dlg = bench::MakeRealWindow();
  dlg->OnInitDialog();
  dlg->show();
  if (trends) {
    for (size_t i = 0; i < size_t(TrendPlot::kMaxTraces); ++i) dlg->OpenTrends(kPanelTrends[i].id);
  }
  // What the dashboard sends (its commands) is read and dropped.
  QSocketNotifier commands(far.fd(), QSocketNotifier::Read);
  QObject::connect(&commands, &QSocketNotifier::activated, [&far] { far.ReadAvailable(); });
  auto* shown = dynamic_cast<AnalogDisplay*>(dlg->item(kIdcSpeedReadout));
  if (!shown || dlg->state().portOpen == 0) {
    std::fprintf(stderr, "bench_latency: the window did not open its port\n");
    return 1;
  }
  GatewayRecordWriter writer;
  std::mt19937 random(1018);
  std::uniform_int_distribution<int> phaseUs(0, 100000);
  // Warm up: the link is live and the first passes are done.
  for (int i = 0; i < 10; ++i) {
    if (!far.Write(SpeedRecord(writer, uint16_t(5000 + i)))) return 1;
    PumpFor(std::chrono::milliseconds(100));
  }
  std::vector<double> latencies;
  std::vector<std::pair<Clock::time_point, double>> shownAt;  // seen, latency
  int missed = 0;
  WriteWatch watch(*shown);
  PassLog passes(dlg.get());
  for (int i = 0; i < records; ++i) {
    PumpFor(std::chrono::microseconds(phaseUs(random)));
    const double before = shown->shownValue();
    const uint16_t raw = uint16_t(8000 + (i % 2 ? 64 * (i % 97) : 32 * (i % 89) + 7000));
    if (!far.Write(SpeedRecord(writer, raw))) return 1;
    const auto written = Clock::now();
    watch.Arm(before);
    const auto giveUp = written + std::chrono::seconds(1);
    while (!watch.Check() && Clock::now() < giveUp)
      QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    if (watch.Check()) {
      latencies.push_back(Ms(*watch.Check() - written));
      shownAt.emplace_back(*watch.Check(), latencies.back());
    } else {
      ++missed;
    }
  }
  dlg.reset();
  if (latencies.empty()) {
    std::fprintf(stderr, "bench_latency: no record was shown\n");
    return 1;
  }
  // Each record was shown by the last refresh pass that began before it was
  // seen; what that pass lost to a late wake-up is not the program's.
  const auto lateness = passes.RefreshLateness();
  std::vector<double> passLate, onTime;
  for (const auto& p : lateness) passLate.push_back(p.second);
  if (passLate.empty()) passLate.push_back(0);
  for (const auto& [seen, latency] : shownAt) {
    auto it = std::upper_bound(lateness.begin(), lateness.end(), seen,
                               [](Clock::time_point t, const auto& p) { return t < p.first; });
    onTime.push_back(it == lateness.begin() ? latency : latency - std::prev(it)->second);
  }
  std::printf(
      "latency_p50_ms %.2f\nlatency_p99_ms %.2f\nlatency_max_ms %.2f\nrecords %zu\n"
      "missed %d\npass_late_p50_ms %.2f\npass_late_p99_ms %.2f\npasses %zu\n"
      "on_time_p99_ms %.2f\non_time_max_ms %.2f\n",
      Percentile(latencies, 0.50), Percentile(latencies, 0.99), Percentile(latencies, 1.0),
      latencies.size(), missed, Percentile(passLate, 0.50), Percentile(passLate, 0.99),
      lateness.size(), Percentile(onTime, 0.99), Percentile(onTime, 1.0));
  return missed == 0 ? 0 : 1;
}

}  // namespace
}  // namespace dashvell

int main(int argc, char** argv) {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  dashvell::ApplyProgramLook();
  int records = 1000;
  bool trends = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--trends") == 0) {
      trends = true;
    } else {
      records = std::max(1, std::atoi(argv[i]));
    }
  }
  return dashvell::Run(records, trends);
}
