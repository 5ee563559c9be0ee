// A large recording opens at once: its first frames play while the index is
// still being built on its own thread, the progress moves on to the whole
// file, and seeks anywhere then land on the moment's values; a cancelled
// index keeps what it made.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "core/FrameDispatch.h"
#include "core/VehicleState.h"
#include "playback/Player.h"
#include "playback/RecordingIndex.h"
#include "playback/sample/GeneratedDrive.h"
#include "tests/support/TempDir.h"

namespace dashvell {
namespace {

class HugeRecording : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = std::make_unique<testing::TempDir>("huge");
    // Ten minutes at 2,000 frames a second: 1.2 million frames, 60 MB.
    path_ = (*dir_ / "drive.log").string();
    ASSERT_TRUE(WriteDriveLog({.seconds = 600, .framesPerSecond = 2000}, path_));
  }
  static void TearDownTestSuite() { dir_.reset(); }

  void SetUp() override {
    std::string error;
    info_ = InspectRecording(path_, error);
    ASSERT_TRUE(info_) << error;
    ResetForStartUp(state_);
  }

  static inline std::unique_ptr<testing::TempDir> dir_;
  static inline std::string path_;
  std::optional<RecordingInfo> info_;
  VehicleState state_;
  FrameDispatch dispatch_{state_};
};

TEST_F(HugeRecording, PlaysAtOnceIndexesWithProgressAndSeeks) {
  RecordingIndex index(*info_);
  Player player(*info_, dispatch_, index);
  index.Start();
  std::string error;
  ASSERT_TRUE(player.Open(error)) << error;
  EXPECT_FALSE(index.Read().done) << "the first frame came only after the whole index";
  EXPECT_EQ(player.FramesPlayed(), 1u);  // the EEC1 at 0 s
  EXPECT_FLOAT_EQ(state_.engineSpeedKrpm, 0.8f);

  std::vector<uint64_t> progress;
  for (RecordingIndex::Status s = index.Read(); !s.done; s = index.Read()) {
    if (progress.empty() || progress.back() != s.bytesDone) progress.push_back(s.bytesDone);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  const RecordingIndex::Status done = index.Read();
  EXPECT_GE(progress.size(), 2u) << "no progress between the start and the end";
  EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
  EXPECT_EQ(done.bytesDone, info_->bytes);
  EXPECT_EQ(done.skipped.count, 0u);
  EXPECT_GE(done.lengthUs, 599'990'000u);
  // A checkpoint every 5 s.
  EXPECT_EQ(done.checkpoints, 120u);

  for (const uint64_t t : {543'210'000ull, 12'000'000ull, 599'000'000ull, 300'000'001ull}) {
    player.Seek(t);
    EXPECT_EQ(player.PositionUs(), t);
    EXPECT_FLOAT_EQ(state_.engineSpeedKrpm, float(DriveRpmAt(t) / 1000)) << t;
    EXPECT_EQ(state_.engineAmberLamp, DriveEngineAmberAt(t) ? 1 : 0) << t;
  }
}

TEST_F(HugeRecording, ACancelledIndexKeepsItsCheckpoints) {
  RecordingIndex index(*info_);
  index.Start();
  while (index.Read().checkpoints < 3) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  index.Cancel();
  index.Wait();
  const RecordingIndex::Status s = index.Read();
  EXPECT_TRUE(s.cancelled);
  EXPECT_FALSE(s.done);
  EXPECT_LT(s.bytesDone, info_->bytes);
  Player player(*info_, dispatch_, index);
  std::string error;
  ASSERT_TRUE(player.Open(error)) << error;
  player.Seek(s.lengthUs / 2);
  EXPECT_EQ(player.PositionUs(), s.lengthUs / 2);
  EXPECT_FLOAT_EQ(state_.engineSpeedKrpm, float(DriveRpmAt(s.lengthUs / 2) / 1000));
}

}  // namespace
}  // namespace dashvell
