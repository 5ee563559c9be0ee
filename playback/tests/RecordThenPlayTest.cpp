// A source recorded through the dispatch as the dashboard records it (the
// candump -L recorder at kFromSource; gateway records, which carry no time,
// stamped at reception), then opened and played: the frames played are the
// frames recorded, in order, at the times they were received.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "bus/CandumpRecorder.h"
#include "core/FrameDispatch.h"
#include "core/VehicleState.h"
#include "playback/Player.h"
#include "playback/RecordingIndex.h"
#include "playback/sample/GeneratedDrive.h"
#include "tests/support/TempDir.h"

namespace dashvell {
namespace {

struct Collected final : FrameObserver {
  std::vector<CanFrame> frames;
  std::vector<uint32_t> ms;
  void OnFrame(const CanFrame& f, uint32_t nowMs) override {
    frames.push_back(f);
    ms.push_back(nowMs);
  }
};

TEST(RecordThenPlay, TheFramesPlayedAreTheFramesRecorded) {
  testing::TempDir dir("record-play");
  const std::string path = (dir / "drive.log").string();

  // Recording: the drive's frames as a gateway hands them on (no stamps),
  // received 3 ms apart from 09:00 on some day; a few shorter than 8 bytes.
  std::vector<CanFrame> sent;
  GenerateDrive({.seconds = 3, .framesPerSecond = 200}, [&](uint64_t, CanFrame f) {
    f.timestampUs = 0;
    if (sent.size() % 7 == 3) {
      f.length = 5;
      std::fill(f.data.begin() + 5, f.data.end(), 0xFF);
    }
    sent.push_back(f);
  });
  uint64_t receivedUs = 1'700'038'800'000'000;
  {
    VehicleState state;
    FrameDispatch live(state);
    CandumpRecorder recorder("can0", [&] { return receivedUs; });
    std::string error;
    ASSERT_TRUE(recorder.Open(path, error)) << error;
    live.Subscribe(&recorder, FrameDispatch::Stage::kFromSource);
    uint32_t nowMs = 5000;
    for (const CanFrame& f : sent) {
      live.OnFrame(f, nowMs);
      receivedUs += 3000;
      nowMs += 3;
    }
    recorder.Close();
    ASSERT_EQ(recorder.Error(), "");
  }

  std::string error;
  const auto info = InspectRecording(path, error);
  ASSERT_TRUE(info) << error;
  EXPECT_EQ(info->format, RecordingFormat::kCandumpLog);
  EXPECT_EQ(info->firstStampUs, 1'700'038'800'000'000u);
  RecordingIndex index(*info);
  VehicleState state;
  ResetForStartUp(state);
  FrameDispatch playback(state);
  Collected played;
  playback.Subscribe(&played, FrameDispatch::Stage::kFromSource);
  Player player(*info, playback, index);
  ASSERT_TRUE(player.Open(error)) << error;
  player.PlayTo(60'000'000);

  ASSERT_EQ(played.frames.size(), sent.size());
  for (size_t i = 0; i < sent.size(); ++i) {
    EXPECT_EQ(played.frames[i], sent[i]) << i;
    EXPECT_EQ(played.ms[i], 3 * i) << i;
  }
}

}  // namespace
}  // namespace dashvell
