// The trend plot at its goal's load: eight traces, each an hour at 100 Hz
// (360,000 samples of a slow wave with noise and a spike now and then, so
// that columns are several pixels tall), drawn at 1600 x 900, the span an
// hour. Every repaint is whole: the static layer's blit, the time grid, the
// columns of every trace and their drawing, the readouts; live, the columns
// drawn before are kept, and without them every column is decimated. The
// memory is what the traces hold, and the growth of the process's resident
// memory while they filled.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <cmath>
#include <fstream>
#include <memory>
#include <string>

#include "platform/instruments/TrendPlot.h"
#include "trends/TrendStore.h"

namespace dashvell {
namespace {

using trends::TrendMs;

constexpr int kTraces = 8;
constexpr TrendMs kHour = 3'600'000;
constexpr TrendMs kStart = 10'000'000;

// Resident memory of this process in kB, from /proc.
long ResidentKb() {
  std::ifstream status("/proc/self/status");
  std::string key;
  long kb = 0;
  while (status >> key) {
    if (key == "VmRSS:") {
      status >> kb;
      break;
    }
    status.ignore(1 << 12, '\n');
  }
  return kb;
}

// The value trace i shows at t: a slow wave, noise, a spike now and then.
double Value(int i, TrendMs t, uint32_t& noise) {
  noise = noise * 1664525u + 1013904223u;
  const double wave = std::sin(double(t) / (60'000.0 + 9'000.0 * i)) * 50;
  const double jitter = double(noise >> 24) / 255.0 * 4;
  return (t / 10) % 9973 == i ? 120 : wave + jitter;
}

struct Load {
  trends::TrendStore store;
  long residentGrowthKb = 0;
  uint32_t noise = 26;
  TrendMs newest = kStart;

  Load() {
    const long before = ResidentKb();
    for (int i = 0; i < kTraces; ++i) {
      store.Add({"bench." + std::to_string(i), "Trace " + std::to_string(i), "unit", {}, {}});
    }
    Feed(kStart + kHour);
    residentGrowthKb = ResidentKb() - before;
  }
  // Every trace at 100 Hz up to `until`.
  void Feed(TrendMs until) {
    for (; newest < until; newest += 10) {
      for (int i = 0; i < kTraces; ++i) store.Push(size_t(i), newest, Value(i, newest, noise));
    }
  }
};

Load& TheLoad() {
  static Load load;
  return load;
}

std::unique_ptr<TrendPlot> MakePlot(bool shared) {
  Load& load = TheLoad();
  auto plot = std::make_unique<TrendPlot>();
  std::vector<TrendPlot::Trace> traces;
  for (int i = 0; i < kTraces; ++i) {
    traces.push_back({&load.store.Trace(size_t(i)),
                      QStringLiteral("Trace %1").arg(i),
                      QStringLiteral("unit"),
                      ToQColor(kTraceColours[size_t(i)]),
                      {},
                      {}});
  }
  plot->SetTraces(traces);
  plot->SetSharedAxes(shared);
  plot->SetSpan(kHour);
  plot->resize(1600, 900);
  plot->SetNow(load.newest);
  plot->show();
  QApplication::processEvents();
  return plot;
}

// Live: the data and the view move on by one column (2250 ms: an hour over
// 1600 columns) between repaints, as the window's tick does; the feeding is
// not timed. The columns already drawn are kept, the new one decimated.
void Live(benchmark::State& state, bool shared) {
  Load& load = TheLoad();
  auto plot = MakePlot(shared);
  for (auto _ : state) {
    state.PauseTiming();
    load.Feed(load.newest + 2250);
    plot->SetNow(load.newest);
    state.ResumeTiming();
    plot->repaint();
  }
  state.counters["static_builds"] = plot->staticBuilds();
}

// Nothing kept, as after a zoom, a resize or the first paint: every column
// of every trace decimated.
void Uncached(benchmark::State& state, bool shared) {
  auto plot = MakePlot(shared);
  for (auto _ : state) {
    plot->ForgetColumns();
    plot->repaint();
  }
}

void BM_TrendPaintLanes(benchmark::State& state) {
  Live(state, false);
}
void BM_TrendPaintShared(benchmark::State& state) {
  Live(state, true);
}
void BM_TrendPaintUncachedLanes(benchmark::State& state) {
  Uncached(state, false);
}

void BM_TrendMemory(benchmark::State& state) {
  Load& load = TheLoad();
  size_t samples = 0;
  for (auto _ : state) {
    samples = 0;
    for (size_t i = 0; i < load.store.Count(); ++i) samples += load.store.Trace(i).Size();
    benchmark::DoNotOptimize(samples);
  }
  state.counters["memory_mb"] = double(load.store.MemoryBytes()) / (1024.0 * 1024.0);
  state.counters["resident_growth_mb"] = double(load.residentGrowthKb) / 1024.0;
  state.counters["samples"] = double(samples);
}

BENCHMARK(BM_TrendPaintLanes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TrendPaintShared)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TrendPaintUncachedLanes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TrendMemory)->Iterations(1);

}  // namespace
}  // namespace dashvell
