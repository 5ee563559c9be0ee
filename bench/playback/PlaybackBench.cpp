// Recordings opened, sought and recorded, on the playback library alone (no
// window): a candump -L log (bench/run writes the generated drive, an hour at
// 2,000 frames a second: 7.2 million frames, with --write), then
//   open: the time from opening to the first frame in the dispatch, and to
//     the whole index; what the process holds resident while it is open;
//   seek: 50 seeks to moments spread over the recording, in a shuffled
//     order, each timed from the call to the dispatch standing at the target;
//   record: the candump -L recorder's processor time for a minute of a bus
//     at 8,000 frames a second (stamped at reception, written once a second),
//     as a share of one core.
// Prints one "name value" line per figure.
//   bench_playback LOG                       (the recorder's file goes beside it)
//   bench_playback --write LOG SECONDS RATE  (the generated drive)
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "bus/CandumpRecorder.h"
#include "core/FrameDispatch.h"
#include "core/VehicleState.h"
#include "playback/Player.h"
#include "playback/RecordingFile.h"
#include "playback/RecordingIndex.h"
#include "playback/sample/GeneratedDrive.h"

namespace dashvell {
namespace {

using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point t0) {
  return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

// A line of /proc/self/status in megabytes ("VmRSS", "VmHWM").
double StatusMb(const std::string& key) {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind(key + ":", 0) == 0) return std::atof(line.c_str() + key.size() + 1) / 1024;
  }
  return 0;
}

double ProcessCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

int OpenAndSeek(const std::string& path) {
  const double baseMb = StatusMb("VmRSS");
  const auto t0 = Clock::now();
  std::string error;
  const std::optional<RecordingInfo> info = InspectRecording(path, error);
  if (!info) {
    std::fprintf(stderr, "bench_playback: %s\n", error.c_str());
    return 1;
  }
  VehicleState state;
  ResetForStartUp(state);
  FrameDispatch dispatch(state);
  RecordingIndex index(*info);
  Player player(*info, dispatch, index);
  index.Start();
  if (!player.Open(error)) {
    std::fprintf(stderr, "bench_playback: %s\n", error.c_str());
    return 1;
  }
  const double firstFrameMs = MsSince(t0);
  while (!index.Read().done) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  const double indexMs = MsSince(t0);
  const RecordingIndex::Status s = index.Read();
  std::printf("open_first_frame_ms %.2f\n", firstFrameMs);
  std::printf("open_index_ms %.1f\n", indexMs);
  std::printf("open_frames %llu\n", static_cast<unsigned long long>(s.frames));
  std::printf("open_file_mb %.1f\n", double(info->bytes) / 1e6);
  std::printf("open_length_s %.1f\n", double(s.lengthUs) / 1e6);
  std::printf("checkpoints %zu\n", s.checkpoints);
  std::printf("checkpoint_mb %.2f\n", double(s.checkpointBytes) / 1e6);

  std::vector<uint64_t> targets;
  for (int i = 0; i < 50; ++i) targets.push_back(s.lengthUs / 50 * uint64_t(i) + 1'234'567);
  std::shuffle(targets.begin(), targets.end(), std::mt19937(27));
  std::vector<double> seeks;
  for (uint64_t t : targets) {
    const auto s0 = Clock::now();
    player.Seek(t);
    seeks.push_back(MsSince(s0));
  }
  std::sort(seeks.begin(), seeks.end());
  std::printf("seek_p50_ms %.2f\n", seeks[seeks.size() / 2]);
  std::printf("seek_max_ms %.2f\n", seeks.back());
  std::printf("memory_rss_mb %.1f\n", StatusMb("VmRSS"));
  std::printf("memory_growth_mb %.1f\n", StatusMb("VmRSS") - baseMb);
  std::printf("memory_hwm_mb %.1f\n", StatusMb("VmHWM"));
  return 0;
}

int Record(const std::string& folder) {
  constexpr int kRate = 8000, kSeconds = 60;
  std::vector<CanFrame> second;
  GenerateDrive({.seconds = 1, .framesPerSecond = kRate}, [&](uint64_t, CanFrame f) {
    f.timestampUs = 0;  // stamped at reception, as gateway records are
    second.push_back(f);
  });
  VehicleState state;
  FrameDispatch dispatch(state);
  CandumpRecorder recorder;
  std::string error;
  const std::string path = folder + "/recorded.log";
  if (!recorder.Open(path, error)) {
    std::fprintf(stderr, "bench_playback: %s\n", error.c_str());
    return 1;
  }
  // The recorder alone: the dispatch's own work is not its cost.
  const double c0 = ProcessCpuSeconds();
  for (int s = 0; s < kSeconds; ++s) {
    for (const CanFrame& f : second) recorder.OnFrame(f, 0);
    recorder.Flush();
  }
  recorder.Close();
  const double cpu = ProcessCpuSeconds() - c0;
  std::printf("record_frames_per_second %d\n", int(second.size()));
  std::printf("record_cpu_pct %.3f\n", 100 * cpu / kSeconds);
  std::printf("record_mb_per_second %.2f\n",
              double(std::filesystem::file_size(path)) / 1e6 / kSeconds);
  std::filesystem::remove(path);
  return recorder.Error().empty() ? 0 : 1;
}

}  // namespace
}  // namespace dashvell

int main(int argc, char** argv) {
  using namespace dashvell;
  if (argc == 5 && std::string(argv[1]) == "--write") {
    const auto t0 = Clock::now();
    if (!WriteDriveLog({.seconds = std::atof(argv[3]), .framesPerSecond = std::atoi(argv[4])},
                       argv[2])) {
      std::fprintf(stderr, "bench_playback: cannot write %s\n", argv[2]);
      return 1;
    }
    std::printf("generate_ms %.0f\n", MsSince(t0));
    return 0;
  }
  if (argc != 2) {
    std::fprintf(stderr, "usage: bench_playback LOG | --write LOG SECONDS RATE\n");
    return 2;
  }
  const std::string path = argv[1];
  const int opened = OpenAndSeek(path);
  return opened != 0 ? opened : Record(std::filesystem::path(path).parent_path().string());
}
