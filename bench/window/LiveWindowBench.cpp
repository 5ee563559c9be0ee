// The Live Data window with 300 rows, the generated DBC file of 2,000
// messages loaded and five rows open to their signals, at its default size.
// Before each refresh every row's message came again with other bytes (not
// timed); timed: the window's refresh (the changed records copied, the
// order, the rows told) and the repaint it causes. Sorted by PGN, the order
// stays; sorted by rate, the rows are put in order again every time.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTreeView>
#include <chrono>
#include <fstream>
#include <vector>

#include "app/CLiveDataDlg.h"
#include "app/LiveDataModel.h"
#include "core/FrameDispatch.h"
#include "core/VehicleState.h"
#include "core/dbc/sample/GeneratedDbc.h"
#include "core/live/LiveData.h"
#include "core/live/LiveText.h"
#include "platform/fakes/FakeCounter.h"
#include "tests/support/TempDataDirectory.h"

namespace dashvell {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int kRows = 300;

struct Rig {
  testing::TempDataDirectory dir{"bench-live"};
  VehicleState state;
  FrameDispatch dispatch{state};
  live::LiveData live{dispatch};
  FakeCounter counter{1000};
  std::vector<uint32_t> ids;
  uint8_t turn = 0;

  Rig() {
    const auto file = dir.path() / "generated.dbc";
    { std::ofstream(file, std::ios::binary) << dbc::GeneratedDbc({}); }
    live.LoadDbcFiles({file});
    // Broadcast groups only: each its own PGN, so each its own row.
    for (int i = 0; int(ids.size()) < kRows; ++i) {
      if (i % 3 != 1) ids.push_back(dbc::GeneratedMessageId(i));
    }
    FeedAll();
  }
  void FeedAll() {
    ++turn;
    for (size_t i = 0; i < ids.size(); ++i) {
      CanFrame f;
      f.id = ids[i];
      for (size_t b = 0; b < f.data.size(); ++b) f.data[b] = uint8_t(turn + i * 7 + b * 31);
      dispatch.OnFrame(f, counter.Now());
    }
  }
};

void Refreshes(benchmark::State& state, int sortColumn) {
  Rig rig;
  CLiveDataDlg window(LiveDataSources{rig.live, rig.counter, {}});
  window.show();
  window.tree()->sortByColumn(sortColumn, Qt::DescendingOrder);
  window.Refresh();
  for (int r = 0; r < 5; ++r) window.tree()->expand(window.model()->index(r * 3, 0));
  QApplication::processEvents();
  for (auto _ : state) {
    rig.counter.Advance(kLiveRefreshMs);
    rig.FeedAll();
    const auto start = Clock::now();
    window.Refresh();
    QApplication::processEvents();
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
  }
  state.counters["rows"] = double(window.model()->rowCount());
}

void BM_LiveWindowRefresh(benchmark::State& state) {
  Refreshes(state, live::kPgnColumn);
}
BENCHMARK(BM_LiveWindowRefresh)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_LiveWindowRefreshSortedByRate(benchmark::State& state) {
  Refreshes(state, live::kRateColumn);
}
BENCHMARK(BM_LiveWindowRefreshSortedByRate)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace dashvell
