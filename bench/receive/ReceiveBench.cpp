// ReceiveByte on a realistic mixed gateway stream: every routed kind of frame
// at truck broadcast rates, unrouted traffic, a BAM DM1 and voltage replies,
// with the trouble-code tracker attached, as in the dashboard; and the same
// frames straight into the frame dispatch, as a CAN adapter hands them on,
// also with the panel's trends sampling them.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/FrameDispatch.h"
#include "core/GatewayProtocol.h"
#include "core/GatewayRecord.h"
#include "core/ReceiveStream.h"
#include "core/TroubleCodeTracker.h"
#include "core/VehicleState.h"
#include "core/VoltageReply.h"
#include "core/j1939/Diagnostics.h"
#include "core/j1939/Identifier.h"
#include "core/j1939/Transport.h"
#include "core/live/LiveData.h"
#include "dash/PanelTrends.h"
#include "trends/TrendFeed.h"

namespace {

namespace j1939 = dashvell::j1939;
using Data = std::array<uint8_t, 8>;
using j1939::DataOf;
using j1939::IdentifierOf;

struct Traffic {
  uint32_t canId;
  Data data;
  int perSecond;
};

constexpr uint8_t kEngine = j1939::kEngineAddress;
constexpr uint8_t kTransmission = j1939::kTransmissionAddress;
constexpr uint8_t kBrakes = j1939::kBrakesAddress;

// A request's data: the PGN asked for, the rest zero.
Data RequestOf(const j1939::ParameterGroup& group) {
  Data d{};
  j1939::PutRaw(d, j1939::kRequestedPgn, group.pgn);
  return d;
}

// One second of a busy bus as the gateway relays it; values in J1939's
// metric units.
const Traffic kSecond[] = {
    // Torque and starter modes: no request.
    {IdentifierOf(j1939::kEec1, kEngine),
     DataOf({{j1939::kDriversDemandTorque, 0},
             {j1939::kActualEngineTorque, 0},
             {j1939::kEngineSpeed, 1500},
             {j1939::kEngineControllingAddress, kEngine}},
            {0xF0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xF0, 0xFF}),
     50},
    {IdentifierOf(j1939::kEec2, kEngine),
     DataOf({{j1939::kAcceleratorPedalPosition1, 40}, {j1939::kEnginePercentLoad, 45}}), 20},
    {IdentifierOf(j1939::kCcvs, kEngine),
     DataOf({{j1939::kWheelBasedVehicleSpeed, 88.3}, {j1939::kCruiseControlActive, 1}}), 10},
    {IdentifierOf(j1939::kLfe, kEngine),
     DataOf({{j1939::kEngineFuelRate, 15}, {j1939::kInstantaneousFuelEconomy, 7}}), 10},
    {IdentifierOf(j1939::kEt1, kEngine), DataOf({{j1939::kEngineCoolantTemperature, 85}}), 1},
    {IdentifierOf(j1939::kEflP1, kEngine), DataOf({{j1939::kEngineOilPressure, 300}}), 2},
    {IdentifierOf(j1939::kIc1, kEngine),
     DataOf({{j1939::kBoostPressure, 128}, {j1939::kIntakeManifold1Temperature, 30}}), 2},
    {IdentifierOf(j1939::kVep1, kEngine),
     DataOf({{j1939::kBatteryPotential, 14.1}, {j1939::kKeyswitchBatteryPotential, 14.0}}), 1},
    {IdentifierOf(j1939::kDd, kEngine), DataOf({{j1939::kFuelLevel1, 70}}), 1},
    {IdentifierOf(j1939::kOi, kEngine), DataOf({{j1939::kWaterInFuelIndicator, 0}}), 1},
    {IdentifierOf(j1939::kVd, kEngine),
     DataOf({{j1939::kTripDistance, 25}, {j1939::kTotalVehicleDistance, 250000}}), 1},
    // Engine hours from the null address, which also counts as the engine.
    {IdentifierOf(j1939::kHours, j1939::kNullAddress), DataOf({{j1939::kEngineTotalHours, 500}}),
     1},
    {IdentifierOf(j1939::kTrf1, kTransmission), DataOf({{j1939::kTransOilTemperature, 80}}), 1},
    // DM1 from the engine (one trouble code) and the brakes (none).
    {IdentifierOf(j1939::kDm1, kEngine),
     {j1939::LampStatusByte(false, true), 0xFF, 0x6E, 0x00, 0x03, 0x01, 0xFF, 0xFF},
     1},
    {IdentifierOf(j1939::kDm1, kBrakes),
     {j1939::LampStatusByte(false, false), 0xFF, 0x00, 0x00, 0x00, 0x00, 0xFF, 0xFF},
     1},
    // A 22-byte DM1 from the transmission in four packets.
    {IdentifierOf(j1939::kTpCm, kTransmission), j1939::BamAnnouncement(22, 4, j1939::kDm1.pgn), 1},
    {IdentifierOf(j1939::kTpDt, kTransmission),
     {1, j1939::LampStatusByte(true, false), 0xFF, 0x7C, 0x00, 0x0E, 0x01, 0xA8},
     1},
    {IdentifierOf(j1939::kTpDt, kTransmission), {2, 0x02, 0x00, 0x0E, 0x01, 0xFF, 0xFF, 0xFF}, 1},
    {IdentifierOf(j1939::kTpDt, kTransmission), {3, 0x00, 0x0E, 0x01, 0x11, 0x22, 0x33, 0x44}, 1},
    {IdentifierOf(j1939::kTpDt, kTransmission), {4, 0x55, 0x66, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, 1},
    // Groups the panel does not route.
    {IdentifierOf(j1939::kTco1, kEngine), {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x10}, 20},
    {IdentifierOf(j1939::kEtc1, kTransmission),
     {0xC0, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
     20},
    {IdentifierOf(j1939::kEbc1, kBrakes), dashvell::NotAvailableData(), 10},
    // A request for the engine hours, addressed to the engine: dropped.
    {IdentifierOf(j1939::kRequest, kEngine, kEngine), RequestOf(j1939::kHours), 1},
};

// One second of the bus, the groups interleaved the way their periods
// spread them over it.
std::vector<dashvell::CanFrame> MixedSecond() {
  std::vector<dashvell::CanFrame> frames;
  for (int slot = 0; slot < 50; ++slot) {
    for (const Traffic& t : kSecond) {
      if (slot * t.perSecond / 50 == (slot + 1) * t.perSecond / 50 && t.perSecond != 50) continue;
      frames.push_back({t.canId, t.data});
    }
  }
  return frames;
}

std::vector<uint8_t> MixedStream(int seconds) {
  std::vector<uint8_t> bytes;
  dashvell::GatewayRecordWriter writer;
  // A voltage reply and the answer to some other command, once a second.
  const std::string replies = dashvell::VoltageReplyLine(12.6) + std::string(dashvell::kOkReply);
  const std::vector<dashvell::CanFrame> second = MixedSecond();
  for (int s = 0; s < seconds; ++s) {
    for (const dashvell::CanFrame& f : second) {
      const auto r = writer.Encode(f.id, f.data);
      bytes.insert(bytes.end(), r.begin(), r.end());
    }
    const std::span<const uint8_t> text(reinterpret_cast<const uint8_t*>(replies.data()),
                                        replies.size());
    writer.Note(text);
    bytes.insert(bytes.end(), text.begin(), text.end());
  }
  return bytes;
}

const std::vector<uint8_t>& Stream() {
  static const std::vector<uint8_t> stream = MixedStream(64);
  return stream;
}

void BM_ReceiveByte(benchmark::State& bench) {
  const std::vector<uint8_t>& bytes = Stream();
  dashvell::VehicleState state;
  dashvell::FrameDispatch dispatch(state);
  dashvell::ReceiveStream stream(state, dispatch);
  for (auto _ : bench) {
    for (uint8_t b : bytes) stream.ReceiveByte(b);
    benchmark::DoNotOptimize(state);
  }
  bench.SetBytesProcessed(int64_t(bench.iterations()) * int64_t(bytes.size()));
  bench.counters["frames/iteration"] =
      benchmark::Counter(double(dispatch.FramesDecoded()) / double(bench.iterations()));
  bench.counters["stream bytes"] = double(bytes.size());
}
BENCHMARK(BM_ReceiveByte);

void BM_ReceiveBytes(benchmark::State& bench) {
  const std::vector<uint8_t>& bytes = Stream();
  dashvell::VehicleState state;
  dashvell::FrameDispatch dispatch(state);
  dashvell::ReceiveStream stream(state, dispatch);
  uint32_t ms = 0;
  for (auto _ : bench) {
    // A serial read hands over what has arrived; 256 bytes is a typical read,
    // 22 ms of the line. The dashboard gives the time before each.
    for (size_t at = 0; at < bytes.size(); at += 256) {
      stream.SetTime(ms += 22);
      stream.ReceiveBytes(bytes.data() + at, std::min<size_t>(256, bytes.size() - at));
    }
    benchmark::DoNotOptimize(state);
  }
  bench.SetBytesProcessed(int64_t(bench.iterations()) * int64_t(bytes.size()));
}
BENCHMARK(BM_ReceiveBytes);

// Frames a second through the dispatch, decoders, lamps, transport manager
// and trouble-code tracker included; the time moves 1 ms a frame, as on a
// bus that carries 1,000 frames a second.
void BM_FrameDispatch(benchmark::State& bench) {
  const std::vector<dashvell::CanFrame> frames = MixedSecond();
  dashvell::VehicleState state;
  dashvell::FrameDispatch dispatch(state);
  uint32_t ms = 0;
  for (auto _ : bench) {
    for (const dashvell::CanFrame& f : frames) dispatch.OnFrame(f, ++ms);
    benchmark::DoNotOptimize(state);
  }
  bench.SetItemsProcessed(int64_t(bench.iterations()) * int64_t(frames.size()));
}
BENCHMARK(BM_FrameDispatch);

// The same with the panel's values sampled into their trends, as in the
// dashboard: every sample pushed on the system's trend clock (the rings fill
// and then wrap, as after an hour of a run).
void BM_FrameDispatchWithTrends(benchmark::State& bench) {
  const std::vector<dashvell::CanFrame> frames = MixedSecond();
  dashvell::VehicleState state;
  dashvell::FrameDispatch dispatch(state);
  dashvell::trends::TrendFeed feed(dashvell::trends::SystemTrendClock());
  dashvell::PanelTrends panel(feed, state);
  dispatch.Subscribe(&panel, dashvell::FrameDispatch::Stage::kDecoded);
  auto ms = uint32_t(dashvell::trends::SystemTrendClock().Now());
  for (auto _ : bench) {
    for (const dashvell::CanFrame& f : frames) dispatch.OnFrame(f, ++ms);
    benchmark::DoNotOptimize(state);
  }
  bench.SetItemsProcessed(int64_t(bench.iterations()) * int64_t(frames.size()));
}
BENCHMARK(BM_FrameDispatchWithTrends);

// The same with the live data observing the dispatch, as the dashboard has
// it from the start: a record per PGN and source counted and copied.
void BM_FrameDispatchWithLiveData(benchmark::State& bench) {
  const std::vector<dashvell::CanFrame> frames = MixedSecond();
  dashvell::VehicleState state;
  dashvell::FrameDispatch dispatch(state);
  dashvell::live::LiveData live(dispatch);
  uint32_t ms = 0;
  for (auto _ : bench) {
    for (const dashvell::CanFrame& f : frames) dispatch.OnFrame(f, ++ms);
    benchmark::DoNotOptimize(state);
  }
  bench.SetItemsProcessed(int64_t(bench.iterations()) * int64_t(frames.size()));
  bench.counters["records"] = double(live.Records().size());
}
BENCHMARK(BM_FrameDispatchWithLiveData);

}  // namespace

BENCHMARK_MAIN();
