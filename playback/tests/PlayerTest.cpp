// The player's pace on the caller's millisecond counter: the position moves
// by the time passed times the speed (0.25x to 20x), stands while paused,
// stops at the end or starts again when looping, and survives the counter's
// wrap; frames go to the dispatch with their recording times.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/FrameDispatch.h"
#include "core/VehicleState.h"
#include "playback/Player.h"
#include "playback/RecordingIndex.h"
#include "playback/sample/GeneratedDrive.h"
#include "playback/tests/IndexedDrive.h"
#include "tests/support/NamedRows.h"

namespace dashvell {
namespace {

class PlayerTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // 20 s; its last frame is the EEC1 of 19.980 s or a filler frame after
    // it, in the last millisecond.
    drive_ = std::make_unique<testing::IndexedDrive>(
        "player", DriveShape{.seconds = 20, .framesPerSecond = 100});
    ASSERT_TRUE(drive_->ok());
  }
  static void TearDownTestSuite() { drive_.reset(); }

  void SetUp() override {
    ResetForStartUp(state_);
    std::string error;
    ASSERT_TRUE(player_.Open(error)) << error;
  }

  static inline std::unique_ptr<testing::IndexedDrive> drive_;
  VehicleState state_;
  FrameDispatch dispatch_{state_};
  Player player_{drive_->info(), dispatch_, drive_->index()};
};

struct PaceRow : NamedRow {
  double speed;
  uint32_t startMs;
  std::vector<uint32_t> ticksMs;  // the counter at each tick after Play
  uint64_t positionUs;
};

const PaceRow kPaces[] = {
    {"RealTime", 1, 1000, {1100, 1350}, 350'000},
    {"AQuarter", 0.25, 1000, {2000}, 250'000},
    {"TwentyTimes", 20, 1000, {1500}, 10'000'000},
    {"SlowerThanAQuarterIsAQuarter", 0.1, 0, {1000}, 250'000},
    {"FasterThanTwentyIsTwenty", 50, 0, {100}, 2'000'000},
    {"AcrossTheCountersWrap", 1, 0xFFFFFF00u, {0x64}, 356'000},
};

class Paces : public PlayerTest, public ::testing::WithParamInterface<PaceRow> {};

TEST_P(Paces, MoveThePositionByTheTimeTimesTheSpeed) {
  const PaceRow& row = GetParam();
  player_.SetSpeed(row.speed);
  player_.Play(row.startMs);
  for (uint32_t t : row.ticksMs) player_.Tick(t);
  EXPECT_EQ(player_.PositionUs(), row.positionUs);
  EXPECT_EQ(player_.NowMs(), uint32_t(row.positionUs / 1000));
  EXPECT_TRUE(player_.Playing());
}

INSTANTIATE_TEST_SUITE_P(Speeds, Paces, ::testing::ValuesIn(kPaces), RowName());

TEST_F(PlayerTest, PausedThePositionStands) {
  player_.Play(0);
  player_.Tick(100);
  player_.Pause();
  player_.Tick(5000);
  EXPECT_EQ(player_.PositionUs(), 100'000u);
  player_.Play(6000);
  player_.Tick(6100);
  EXPECT_EQ(player_.PositionUs(), 200'000u);
}

TEST_F(PlayerTest, AtTheEndPlaybackPausesOnTheLastFrame) {
  player_.SetSpeed(20);
  player_.Play(0);
  player_.Tick(1500);  // 30 s of a 20 s recording
  EXPECT_FALSE(player_.Playing());
  EXPECT_TRUE(player_.AtEnd());
  EXPECT_EQ(player_.PositionUs(), player_.LengthUs());
  EXPECT_GE(player_.LengthUs(), 19'980'000u);
  EXPECT_LT(player_.LengthUs(), 20'000'000u);
  // Play again starts from the beginning.
  player_.Play(2000);
  EXPECT_EQ(player_.PositionUs(), 0u);
  EXPECT_TRUE(player_.Playing());
}

TEST_F(PlayerTest, LoopingItStartsAgain) {
  player_.SetLoop(true);
  player_.SetSpeed(20);
  player_.Play(0);
  player_.Tick(990);  // 19.8 s
  EXPECT_EQ(player_.PositionUs(), 19'800'000u);
  player_.Tick(1000);  // 20.0 s: past the end, back to its start
  EXPECT_TRUE(player_.Playing());
  EXPECT_EQ(player_.PositionUs(), 0u);
  EXPECT_FLOAT_EQ(state_.engineSpeedKrpm, 0.8f);  // 800 rpm at 0 s
  player_.Tick(1100);
  EXPECT_EQ(player_.PositionUs(), 2'000'000u);
}

TEST_F(PlayerTest, FramesGoInWithTheirRecordingTimes) {
  struct Times final : FrameObserver {
    std::vector<uint32_t> ms;
    void OnFrame(const CanFrame& f, uint32_t nowMs) override {
      if (f.id == 0x0CF00400) ms.push_back(nowMs);  // EEC1 from the engine
    }
  } eec1;
  dispatch_.Subscribe(&eec1);
  player_.SetSpeed(2);
  player_.Play(0);
  player_.Tick(50);  // 100 ms of recording: the EEC1s of 20 to 100 ms
  EXPECT_EQ(eec1.ms, (std::vector<uint32_t>{20, 40, 60, 80, 100}));
}

}  // namespace
}  // namespace dashvell
