// The Trouble Codes window with the fullest list the tracker can hold for
// eight controllers: each with a 1782-byte DM1 of 445 codes, and the history
// at its capacity. Opening: the window made, shown and painted. A live
// update: one controller's DM1 changed, then the window's refresh and the
// repaint it causes; feeding the DM1 is not timed.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <chrono>
#include <vector>

#include "app/CTroubleDlg.h"
#include "core/GatewayRecord.h"
#include "core/j1939/Diagnostics.h"
#include "core/j1939/Frame.h"
#include "core/j1939/Transport.h"
#include "platform/fakes/FakeClock.h"
#include "platform/fakes/FakeCounter.h"
#include "platform/fakes/RecordingControl.h"
#include "tests/support/TempDataDirectory.h"

namespace dashvell {
namespace {

namespace j1939 = dashvell::j1939;
using Clock = std::chrono::steady_clock;

constexpr uint8_t kSources[] = {0, 3, 11, 15, 33, 49, 61, 85};

// Everything the window reads, without the dashboard around it.
struct Rig {
  testing::TempDataDirectory dir{"bench-trouble"};
  VehicleState state;
  FrameDispatch dispatch{state};
  const TroubleCodeTracker& codes = dispatch.Codes();
  ReceiveStream stream{state, dispatch};
  RecordingControl serial;
  CMSComm comm;
  FakeCounter counter{1000};
  FakeClock clock{{9, 5, 7}};
  GatewayCommands commands{state, comm, counter};
  GatewayRecordWriter writer;

  Rig() {
    comm.Attach(&serial);
    state.portName = "COM1";
    for (uint8_t sa : kSources) {
      SendFullDm1(sa, 1000, 1);  // these go to history
      SendFullDm1(sa, 5000, 1);
    }
  }
  TroubleSources Sources() {
    return {codes, dispatch, stream, commands, state, counter, clock, nullptr, {}};
  }

  void Feed(const CanFrame& f) { dispatch.OnFrame(f, counter.Now()); }
  // 445 codes SPN firstSpn + i, FMI i % 32, in a BAM of 255 packets.
  void SendFullDm1(uint8_t sa, uint32_t firstSpn, uint8_t oc) {
    std::vector<uint8_t> m{0x14, 0xFF};
    for (uint32_t i = 0; i < TroubleCodeTracker::kMaxCodes; ++i) {
      m.resize(m.size() + j1939::kDtcBytes);
      j1939::PutDtc(&m[m.size() - j1939::kDtcBytes], {firstSpn + i, uint8_t(i % 32), 0, oc});
    }
    for (const CanFrame& f : j1939::BamFrames(m, j1939::kDm1, sa)) Feed(f);
  }
};

void BM_TroubleWindowOpen(benchmark::State& state) {
  Rig rig;
  for (auto _ : state) {
    const auto start = Clock::now();
    {
      CTroubleDlg window(rig.Sources());
      window.SelectController(61);
      window.show();
      window.repaint();
      QApplication::processEvents();
      state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    }
  }
  state.counters["codes"] = double(std::size(kSources) * TroubleCodeTracker::kMaxCodes);
  state.counters["history"] = double(rig.codes.History().size());
}
BENCHMARK(BM_TroubleWindowOpen)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_TroubleWindowUpdate(benchmark::State& state) {
  Rig rig;
  CTroubleDlg window(rig.Sources());
  window.SelectController(61);
  window.show();
  QApplication::processEvents();
  uint8_t oc = 1;
  for (auto _ : state) {
    rig.SendFullDm1(61, 5000, oc = uint8_t(oc % 100 + 1));
    const auto start = Clock::now();
    window.Refresh();
    QApplication::processEvents();
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
  }
}
BENCHMARK(BM_TroubleWindowUpdate)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace dashvell
