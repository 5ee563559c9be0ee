// The DBC reader and decoder at the size of a large J1939 DBC file, the
// generated one of 2,000 messages and 16,000 signals. BM_DbcLoad: the file
// loaded from disk (page cache) into a fresh database, in milliseconds, and
// what the loaded database holds on the heap and adds to the resident set.
// BM_SignalDecode: frames found by identifier (half of them by PGN, from a
// source the file does not name) and every signal they carry decoded from
// varied data, in signals a second. BM_LiveDataMemory: the live data with
// the file loaded and a frame of every message seen, what it holds on the
// heap (the database and a record per PGN and source).
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>
#include <vector>

#include "core/FrameDispatch.h"
#include "core/VehicleState.h"
#include "core/dbc/DbcReader.h"
#include "core/dbc/SignalDecoding.h"
#include "core/dbc/sample/GeneratedDbc.h"
#include "core/live/LiveData.h"

namespace {

namespace dbc = dashvell::dbc;

constexpr double kBytesPerMb = 1024.0 * 1024.0;

// The generated file in the temporary folder, written once, removed at exit.
const std::filesystem::path& GeneratedFile() {
  static const std::filesystem::path path = [] {
    const auto p = std::filesystem::temp_directory_path() /
                   ("dashvell-bench-" + std::to_string(::getpid()) + ".dbc");
    std::ofstream(p, std::ios::binary) << dbc::GeneratedDbc({});
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove(GeneratedFile(), ignored);
    });
    return p;
  }();
  return path;
}

// Bytes the heap has handed out and not taken back (mmapped blocks too).
size_t HeapInUse() {
  const struct mallinfo2 m = mallinfo2();
  return m.uordblks + m.hblkhd;
}

// Resident set size in bytes, from /proc.
size_t ResidentBytes() {
  std::ifstream status("/proc/self/status");
  std::string key;
  size_t kb = 0;
  while (status >> key) {
    if (key == "VmRSS:") {
      status >> kb;
      break;
    }
  }
  return kb * 1024;
}

void BM_DbcLoad(benchmark::State& state) {
  const std::filesystem::path& file = GeneratedFile();
  // The first load in this process is the one whose pages are new to it;
  // Google Benchmark calls this function several times.
  static bool first = true;
  static size_t resident = 0;
  size_t held = 0;
  for (auto _ : state) {
    const size_t heapBefore = HeapInUse();
    const size_t residentBefore = ResidentBytes();
    dbc::Database db;
    const auto t0 = std::chrono::steady_clock::now();
    const dbc::LoadResult r = dbc::LoadDbcFile(db, file);
    const auto t1 = std::chrono::steady_clock::now();
    state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    if (!r.read || r.messages != 2000 || !db.Warnings().empty()) {
      state.SkipWithError("the generated file did not load whole");
      break;
    }
    held = HeapInUse() - heapBefore;
    if (first) resident = ResidentBytes() - residentBefore;
    first = false;
    benchmark::DoNotOptimize(db);
  }
  state.counters["held_mb"] = double(held) / kBytesPerMb;
  state.counters["rss_mb"] = double(resident) / kBytesPerMb;
  state.counters["file_mb"] = double(std::filesystem::file_size(file)) / kBytesPerMb;
}
BENCHMARK(BM_DbcLoad)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_SignalDecode(benchmark::State& state) {
  dbc::Database db;
  dbc::LoadDbcFile(db, GeneratedFile());
  const auto messages = int(db.Messages().size());
  // Varied data, from a linear congruential generator: 16 bytes a frame,
  // enough for the generated file's largest message.
  std::vector<std::array<uint8_t, 16>> data(251);
  uint32_t seed = 12345;
  for (auto& frame : data) {
    for (uint8_t& b : frame) {
      seed = seed * 1103515245u + 12345u;
      b = uint8_t(seed >> 16);
    }
  }
  // Every other frame from source 0xE0, which no message names.
  std::vector<uint32_t> ids;
  for (int i = 0; i < messages; ++i)
    ids.push_back(i % 2 == 0 ? dbc::GeneratedMessageId(i)
                             : (dbc::GeneratedMessageId(i) & ~0xFFu) | 0xE0u);
  int64_t signals = 0;
  double sum = 0;
  size_t turn = 0;
  for (auto _ : state) {
    for (const uint32_t id : ids) {
      const dbc::Match match = db.Find(id);
      const auto& bytes = data[turn++ % data.size()];
      dbc::DecodeMessage(*match.message, std::span(bytes.data(), match.message->size),
                         [&](const dbc::DecodedSignal& d) {
                           sum += d.value;
                           ++signals;
                         });
    }
  }
  benchmark::DoNotOptimize(sum);
  state.counters["signals/s"] = benchmark::Counter(double(signals), benchmark::Counter::kIsRate);
  state.counters["frames/s"] =
      benchmark::Counter(double(state.iterations()) * messages, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SignalDecode);

void BM_LiveDataMemory(benchmark::State& state) {
  size_t held = 0, records = 0;
  for (auto _ : state) {
    dashvell::VehicleState vehicle;
    dashvell::FrameDispatch dispatch(vehicle);
    const size_t heapBefore = HeapInUse();
    {
      dashvell::live::LiveData live(dispatch);
      live.LoadDbcFiles({GeneratedFile()});
      dashvell::CanFrame frame;
      for (int i = 0; i < int(live.Dbc().Messages().size()); ++i) {
        frame.id = dbc::GeneratedMessageId(i);
        dispatch.OnFrame(frame, uint32_t(i));
      }
      held = HeapInUse() - heapBefore;
      records = live.Records().size();
      benchmark::DoNotOptimize(live);
    }
  }
  state.counters["held_mb"] = double(held) / kBytesPerMb;
  state.counters["records"] = double(records);
}
BENCHMARK(BM_LiveDataMemory)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
