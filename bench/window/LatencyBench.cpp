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
// With --can ADDRESS the window reads that CAN bus itself (as dashvell --can
// does) instead of the serial line, while other programs load the bus, and
// the records are frames: engine hours (HOURS, PGN 65253, from the engine)
// with a new value, from the moment the frame is handed to the bus to the
// moment the hours odometer is given it. HOURS comes only when asked for, so
// a drive on the same bus never touches that value. A second device of this
// process listens on the bus too and notes when each frame came back over
// it: the virtual bus's own transport, which a real bus does not have, is
// printed apart (bus_p50_ms, bus_p99_ms) and taken out (after_bus_p99_ms).
//   bench_latency [RECORDS] [--trends] [--can ADDRESS]   (default 1000 records)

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
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <vector>

#include "app/CommandLine.h"
#include "app/ProgramLook.h"
#include "bench/window/BenchWindow.h"
#include "bus/QtCanAdapter.h"
#include "core/GatewayRecord.h"
#include "core/j1939/DataAccess.h"
#include "core/j1939/Identifier.h"
#include "core/j1939/Parameters.h"
#include "dash/PanelTrends.h"
#include "dash/ResourceIds.h"
#include "platform/instruments/AnalogDisplay.h"
#include "platform/instruments/Odometer.h"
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

// HOURS from the engine with the total engine hours' raw value (SPN 247,
// 0.05 h a bit).
CanFrame HoursFrame(uint32_t raw) {
  CanFrame f;
  f.id = j1939::IdentifierOf(j1939::kHours, j1939::kEngineAddress);
  f.length = 8;
  j1939::PutRaw(f.data, j1939::kEngineTotalHours.at, raw);
  return f;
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
  explicit WriteWatch(std::function<double()> shown) : shown_(std::move(shown)) {
    qApp->installEventFilter(this);
  }
  void Arm(double before) {
    before_ = before;
    seenAt_.reset();
  }
  // When the change was seen, once it was.
  const std::optional<Clock::time_point>& Check() {
    if (!seenAt_ && shown_() != before_) seenAt_ = Clock::now();
    return seenAt_;
  }

 protected:
  bool eventFilter(QObject*, QEvent*) override {
    Check();
    return false;
  }

 private:
  std::function<double()> shown_;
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

// Where the records go in, and the value they change on the window.
struct Feed {
  std::function<bool(int i)> send;  // record i, a value unlike record i - 1's
  std::function<double()> shown;
};

// Waits on the event loop up to 5 s for ready().
bool AwaitReady(const std::function<bool()>& ready) {
  const auto giveUp = Clock::now() + std::chrono::seconds(5);
  while (!ready() && Clock::now() < giveUp) PumpFor(std::chrono::milliseconds(10));
  return ready();
}

int Run(int records, bool trends, const std::string& canAddress) {
  testing::TempDataDirectory dir{"bench-latency"};
  CommandLine line;
  if (!canAddress.empty()) {
    std::string error;
    line = ParseCommandLine({"--can", canAddress}, error).value_or(CommandLine{});
    if (!line.bus) {
      std::fprintf(stderr, "bench_latency: %s\n", error.c_str());
      return 1;
    }
  }
  // The gateway's end, linked as ports/COM1, for the serial line.
  std::unique_ptr<testing::PtyPair> far;
  if (!line.bus) {
    far = std::make_unique<testing::PtyPair>(dir / "ports" / "COM1");
    if (!far->ok()) {
      std::fprintf(stderr, "bench_latency: %s\n", far->error().c_str());
      return 1;
    }
  }
  auto dlg = bench::MakeRealWindow(line);
  dlg->OnInitDialog();
  dlg->show();
  if (trends) {
    for (size_t i = 0; i < size_t(TrendPlot::kMaxTraces); ++i) dlg->OpenTrends(kPanelTrends[i].id);
  }
  Feed feed;
  GatewayRecordWriter writer;
  std::unique_ptr<QSocketNotifier> commands;
  std::unique_ptr<QtCanAdapter> bus;
  std::unique_ptr<QtCanAdapter> echo;  // hears the bus as the window's device does
  std::optional<Clock::time_point> echoed;
  std::vector<CanFrame> echoBatch;
  if (far) {
    // What the dashboard sends (its commands) is read and dropped.
    commands = std::make_unique<QSocketNotifier>(far->fd(), QSocketNotifier::Read);
    QObject::connect(commands.get(), &QSocketNotifier::activated, [&far] { far->ReadAvailable(); });
    auto* speed = dynamic_cast<AnalogDisplay*>(dlg->item(kIdcSpeedReadout));
    if (!speed || dlg->state().portOpen == 0) {
      std::fprintf(stderr, "bench_latency: the window did not open its port\n");
      return 1;
    }
    feed.send = [&far, &writer](int i) {
      const uint16_t raw = uint16_t(8000 + (i % 2 ? 64 * (i % 97) : 32 * (i % 89) + 7000));
      return far->Write(SpeedRecord(writer, raw));
    };
    feed.shown = [speed] { return speed->shownValue(); };
  } else {
    bus = std::make_unique<QtCanAdapter>(canAddress, false);
    echo = std::make_unique<QtCanAdapter>(canAddress, true);
    echo->SetWakeUp([&] {
      echoBatch.clear();
      echo->Read(echoBatch);
      const uint32_t id = HoursFrame(0).id;
      for (const CanFrame& f : echoBatch)
        if (f.id == id && !echoed) echoed = Clock::now();
    });
    auto* hours = dynamic_cast<Odometer*>(dlg->item(kIdcHoursOdometer));
    const OpenResult opened = bus->Open();
    const OpenResult listening = echo->Open();
    if (!hours || !opened.ok() || !listening.ok() ||
        !AwaitReady([&] { return !bus->Connecting() && !echo->Connecting(); }) ||
        !AwaitReady([&] { return dlg->dashboard().can() && dlg->dashboard().can()->IsOpen(); })) {
      std::fprintf(stderr, "bench_latency: the bus or the window's CAN source did not open %s\n",
                   opened.error.c_str());
      return 1;
    }
    // Whole hours apart (20 bits of 0.05 h), odd and even records from
    // ranges of their own.
    feed.send = [&bus](int i) {
      return bus->Send(HoursFrame(uint32_t(20000 + 20 * (i % 2 ? i % 97 : 100 + i % 89))));
    };
    feed.shown = [hours] { return hours->shownValue(); };
  }
  std::mt19937 random(1018);
  std::uniform_int_distribution<int> phaseUs(0, 100000);
  // Warm up: the link is live and the first passes are done.
  for (int i = 0; i < 10; ++i) {
    if (!feed.send(i)) return 1;
    PumpFor(std::chrono::milliseconds(100));
  }
  std::vector<double> latencies;
  std::vector<double> overBus, afterBus;  // CAN: the bus's transport, and the rest
  std::vector<std::pair<Clock::time_point, double>> shownAt;  // seen, latency
  int missed = 0;
  WriteWatch watch(feed.shown);
  PassLog passes(dlg.get());
  for (int i = 0; i < records; ++i) {
    PumpFor(std::chrono::microseconds(phaseUs(random)));
    const double before = feed.shown();
    if (!feed.send(i)) return 1;
    const auto written = Clock::now();
    echoed.reset();
    watch.Arm(before);
    const auto giveUp = written + std::chrono::seconds(1);
    while (!watch.Check() && Clock::now() < giveUp)
      QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    if (watch.Check()) {
      latencies.push_back(Ms(*watch.Check() - written));
      shownAt.emplace_back(*watch.Check(), latencies.back());
      if (echoed) {
        overBus.push_back(Ms(*echoed - written));
        afterBus.push_back(Ms(*watch.Check() - *echoed));
      }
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
  if (!overBus.empty()) {
    std::printf("bus_p50_ms %.2f\nbus_p99_ms %.2f\nafter_bus_p99_ms %.2f\n",
                Percentile(overBus, 0.50), Percentile(overBus, 0.99), Percentile(afterBus, 0.99));
  }
  return missed == 0 ? 0 : 1;
}

}  // namespace
}  // namespace dashvell

int main(int argc, char** argv) {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  dashvell::QuietCanPluginChatter();
  dashvell::ApplyProgramLook();
  int records = 1000;
  bool trends = false;
  std::string can;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--trends") == 0) {
      trends = true;
    } else if (std::strcmp(argv[i], "--can") == 0 && i + 1 < argc) {
      can = argv[++i];
    } else {
      records = std::max(1, std::atoi(argv[i]));
    }
  }
  return dashvell::Run(records, trends, can);
}
