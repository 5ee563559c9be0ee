// Seeking a recording: the dispatch after a seek to t shows what it shows
// after playing the recording straight from its start to t, for moments
// before, at and after checkpoints, with BAM transfers under way across a
// checkpoint, with codes gone to history, after a seek back from further on,
// and still when playback then goes on. The recording is the generated drive
// (playback/sample/GeneratedDrive.h), whose rules give the transfers under
// way and the lamps written in each row.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "core/FrameDispatch.h"
#include "core/VehicleState.h"
#include "playback/Player.h"
#include "playback/RecordingFile.h"
#include "playback/RecordingIndex.h"
#include "playback/sample/GeneratedDrive.h"
#include "playback/tests/IndexedDrive.h"
#include "playback/tests/ShownState.h"
#include "tests/support/NamedRows.h"

namespace dashvell {
namespace {

constexpr uint64_t kSecond = 1'000'000;

// A dashboard's dispatch with a player on the recording.
struct Playback {
  VehicleState state;
  FrameDispatch dispatch{state};
  Player player;

  Playback(const RecordingInfo& info, const RecordingIndex& index) : player(info, dispatch, index) {
    ResetForStartUp(state);
    std::string error;
    EXPECT_TRUE(player.Open(error)) << error;
  }
  testing::ShownState Shown() const { return testing::Shown(dispatch, state); }
};

class SeekTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    drive_ = std::make_unique<testing::IndexedDrive>(
        "seek", DriveShape{.seconds = 90, .framesPerSecond = 300});
    ASSERT_TRUE(drive_->ok());
  }
  static void TearDownTestSuite() { drive_.reset(); }

  static inline std::unique_ptr<testing::IndexedDrive> drive_;
};

struct SeekRow : NamedRow {
  uint64_t targetUs;
  // Where the player stood before the seek: by default near the end, so that
  // what its dispatch holds (the transfers' bytes among it) is another
  // second's, whose codes' occurrence counts differ.
  std::optional<uint64_t> playedToUs;
  size_t transfersUnderWay;  // at the target, from the drive's rules
  bool engineAmber;
  bool exhaustInHistory;
};

// Checkpoints fall on the first frame at or after each 5 s; a millisecond's
// frames are 10 us apart (EEC1 first at every 20 ms, then the transfers'
// packets).
const SeekRow kSeeks[] = {
    // 3.2 s: both transfers of second 2 ended at 3.050.
    {"BeforeTheSecondCheckpoint", 3'200'000, {}, 0, false, false},
    // 10 s exactly: only the EEC1 at 10.000000 has come; the transmission's
    // (announced 9.950) and the exhaust controller's (9.970) are under way.
    {"OnACheckpoint", 10 * kSecond, {}, 2, false, false},
    {"JustBeforeACheckpoint", 10 * kSecond - 1, {}, 2, false, false},
    {"JustAfterACheckpoint", 10 * kSecond + 15, {}, 2, false, false},
    // 10.020: the transmission's second packet (10.050) and the exhaust's
    // last two (10.030, 10.050) are still to come.
    {"TransfersUnderWayAcrossACheckpoint", 10'020'000, {}, 2, false, false},
    // 35.5 s: an odd half-minute, the engine's amber lamp is on.
    {"EngineAmberLamp", 35'500'000, {}, 0, true, false},
    // The exhaust controller's last DM1 ended at 40.050; silent for 3 s it
    // goes to history (43.050). At 44.960 the transmission's transfer of
    // 44.950 is under way.
    {"CodesGoneToHistory", 44'960'000, {}, 1, true, true},
    {"BackFromFurtherOn", 12'345'678, 70 * kSecond, 0, false, false},
    {"BackToTheStart", 0, 50 * kSecond, 0, false, false},
    // 61 s: the transmission's transfer of 60.950 is under way; the exhaust
    // controller is silent again.
    {"ForwardFromEarlier", 61'000'000, 20 * kSecond, 1, false, true},
    {"ForwardFromTheStart", 33'333'333, 0, 0, true, false},
};

class Seeking : public SeekTest, public ::testing::WithParamInterface<SeekRow> {};

TEST_P(Seeking, ShowsWhatPlayingStraightThereShows) {
  const SeekRow& row = GetParam();
  Playback straight(drive_->info(), drive_->index());
  straight.player.PlayTo(row.targetUs);
  Playback sought(drive_->info(), drive_->index());
  sought.player.PlayTo(row.playedToUs.value_or(85 * kSecond));
  sought.player.Seek(row.targetUs);

  EXPECT_EQ(sought.player.PositionUs(), row.targetUs);
  testing::ExpectSameShown(sought.Shown(), straight.Shown());
  EXPECT_EQ(sought.dispatch.Transport().TransfersUnderWay(), row.transfersUnderWay);
  EXPECT_EQ(sought.state.engineAmberLamp, row.engineAmber ? 1 : 0);
  const auto history = sought.dispatch.Codes().History();
  EXPECT_EQ(
      std::any_of(history.begin(), history.end(), [](const auto& p) { return p.source == 61; }),
      row.exhaustInHistory);

  // Playing on from there, the transfers under way complete alike (within
  // 100 ms, before the next ones replace what they carried), and the
  // controllers' silences end alike.
  for (const uint64_t on : {100'000, 1'500'000, 4'000'000}) {
    straight.player.PlayTo(row.targetUs + on);
    sought.player.PlayTo(row.targetUs + on);
    SCOPED_TRACE(on);
    testing::ExpectSameShown(sought.Shown(), straight.Shown());
  }
}

INSTANTIATE_TEST_SUITE_P(Points, Seeking, ::testing::ValuesIn(kSeeks), RowName());

// The panel's values at a sought moment are the drive's at that moment.
TEST_F(SeekTest, TheValuesAreTheMoments) {
  Playback p(drive_->info(), drive_->index());
  for (const uint64_t t : {77 * kSecond + 123'000, 5 * kSecond + 400'000, 88 * kSecond}) {
    p.player.Seek(t);
    EXPECT_FLOAT_EQ(p.state.engineSpeedKrpm, float(DriveRpmAt(t) / 1000)) << t;
  }
}

// Every observer hears that the frames start over, before the frames from
// the checkpoint on arrive again.
TEST_F(SeekTest, ObserversAreToldBeforeTheFramesFromTheCheckpoint) {
  struct Listener final : FrameObserver {
    std::vector<std::pair<char, uint32_t>> heard;
    void OnFrame(const CanFrame&, uint32_t nowMs) override {
      if (heard.empty() || heard.back().first != 'f') heard.emplace_back('f', nowMs);
    }
    void OnStartOver(uint32_t nowMs) override { heard.emplace_back('s', nowMs); }
  } decoded, raw;
  Playback p(drive_->info(), drive_->index());
  p.dispatch.Subscribe(&decoded);
  p.dispatch.Subscribe(&raw, FrameDispatch::Stage::kFromSource);
  p.player.Seek(27 * kSecond + 500'000);
  // The checkpoint of 25 s holds every frame before the EEC1 of 25.000000
  // (the exhaust controller's packet of 24.990 among them); that EEC1 is the
  // first frame to come again.
  for (const auto* heard : {&decoded.heard, &raw.heard}) {
    ASSERT_EQ(heard->size(), 2u);
    EXPECT_EQ((*heard)[0].first, 's');
    EXPECT_GE((*heard)[0].second, 24'990u);
    EXPECT_LT((*heard)[0].second, 25'000u);
    EXPECT_EQ((*heard)[1], std::make_pair('f', uint32_t(25'000)));
  }
}

}  // namespace
}  // namespace dashvell
