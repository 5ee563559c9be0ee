// A recording's trends: a recording of a known profile (engine speed 800 rpm
// for 10 s, then 1500 rpm, EEC1 every 100 ms for 20 s) is read whole into
// trends on its own time before play reaches any of it; the window says it
// is reading until then, shows the recording's time of day, and draws the
// play position as it plays and after a seek, which piles nothing onto the
// trends; the live trends take nothing meanwhile, and closing the playback
// gives them back to the window.
#include <gtest/gtest.h>

#include <QLabel>
#include <QListWidget>
#include <QTest>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "app/CDashDlg.h"
#include "app/CTrendsDlg.h"
#include "app/RecordingTrends.h"
#include "bus/CandumpLines.h"
#include "core/GatewayRecord.h"
#include "core/j1939/DataAccess.h"
#include "core/j1939/Identifier.h"
#include "playback/RecordingFile.h"
#include "tests/support/CanFrames.h"
#include "tests/support/IsolatedServices.h"
#include "tests/support/NamedRows.h"
#include "tests/support/TempDataDirectory.h"

namespace dashvell {
namespace {

using trends::TraceBuffer;
using trends::TrendMs;

constexpr const char* kEngineSpeedId = "panel.engineSpeed";
// 2023-11-14T22:13:20Z: the recording's first frame.
constexpr uint64_t kFirstStampUs = 1'700'000'000'000'000;
constexpr TrendMs kLastFrameMs = 19'900;

// The test's time zone for the duration of a test; back as it was after.
class Zone {
 public:
  explicit Zone(const char* tz) {
    if (const char* was = std::getenv("TZ")) saved_ = was;
    ::setenv("TZ", tz, 1);
    ::tzset();
  }
  ~Zone() {
    if (saved_) {
      ::setenv("TZ", saved_->c_str(), 1);
    } else {
      ::unsetenv("TZ");
    }
    ::tzset();
  }

 private:
  std::optional<std::string> saved_;
};

// EEC1 from the engine every 100 ms for 20 s: 800 rpm before 10 s, 1500 rpm
// from 10 s on.
bool WriteProfile(const std::string& path) {
  std::string text;
  for (uint64_t ms = 0; ms <= uint64_t(kLastFrameMs); ms += 100) {
    const double rpm = ms < 10'000 ? 800 : 1500;
    const std::array<uint8_t, 8> data = j1939::DataOf({{j1939::kEngineSpeed, rpm}});
    CanFrame f = testing::FrameOf(j1939::IdentifierOf(j1939::kEec1, 0), {data.begin(), data.end()});
    f.timestampUs = kFirstStampUs + ms * 1000;
    AppendCandumpLine(text, f);
    text += '\n';
  }
  std::ofstream out(path, std::ios::binary);
  out << text;
  return bool(out);
}

class RecordingTrendsFixture : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(WriteProfile(path_)); }
  RecordingInfo Info() {
    std::string error;
    const std::optional<RecordingInfo> info = InspectRecording(path_, error);
    EXPECT_TRUE(info) << error;
    return info.value_or(RecordingInfo{});
  }

  Zone utc_{"UTC"};
  testing::TempDataDirectory dir_{"recording-trends"};
  std::string path_ = (dir_ / "profile.log").string();
};

// What the engine speed's trace shows at a recording time.
struct ValueRow : NamedRow {
  TrendMs at;
  std::optional<float> rpm;
};

class RecordingTrendsValues : public RecordingTrendsFixture,
                              public ::testing::WithParamInterface<ValueRow> {};

TEST_P(RecordingTrendsValues, TheWholeProfileIsThereAtTheRecordingsTimes) {
  VehicleState settings;
  ResetForStartUp(settings);
  RecordingTrends trends(Info(), settings, {}, {});
  trends.Start();
  trends.Wait();
  ASSERT_TRUE(trends.Ready());
  const TraceBuffer* rpm = trends.Open(kEngineSpeedId);
  ASSERT_NE(rpm, nullptr);
  // The panel keeps engine speed in krpm as a float: within 0.01 rpm.
  const std::optional<float> shown = rpm->ValueAt(GetParam().at);
  ASSERT_EQ(shown.has_value(), GetParam().rpm.has_value());
  if (shown) {
    EXPECT_NEAR(*shown, *GetParam().rpm, 0.01);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Rows, RecordingTrendsValues,
    ::testing::Values(ValueRow{{"BeforeTheFirstFrameNothing"}, -1, std::nullopt},
                      ValueRow{{"TheFirstFrame"}, 0, 800.0f},
                      ValueRow{{"InTheFirstTenSeconds"}, 5'050, 800.0f},
                      // The frame at 9.9 s holds until the next, at 10 s.
                      ValueRow{{"JustBeforeTheStep"}, 9'999, 800.0f},
                      ValueRow{{"AtTheStep"}, 10'000, 1500.0f},
                      ValueRow{{"TheLastFrame"}, kLastFrameMs, 1500.0f},
                      // A value holds 3 s at most: until 22.9 s, not at it.
                      ValueRow{{"HeldAfterTheLastFrame"}, 22'899, 1500.0f},
                      ValueRow{{"NoLongerHeld"}, 22'900, std::nullopt}),
    RowName());

TEST_F(RecordingTrendsFixture, OneSampleAFrameInTimeOrderAndTheLengthIsTheLastFrame) {
  VehicleState settings;
  ResetForStartUp(settings);
  RecordingTrends trends(Info(), settings, {}, {});
  trends.Start();
  trends.Wait();
  const TraceBuffer& rpm = *trends.Open(kEngineSpeedId);
  ASSERT_EQ(rpm.Size(), 200u);
  for (size_t i = 0; i < rpm.Size(); ++i) {
    ASSERT_EQ(rpm.At(i).t, TrendMs(i) * 100) << i;
  }
  EXPECT_EQ(trends.LengthMs(), kLastFrameMs);
  EXPECT_EQ(trends.clock().Now(), kLastFrameMs);
  EXPECT_FALSE(trends.Cut());
  EXPECT_EQ(trends.Note(), "");
}

// The wall clock at the recording's time 0: the first stamp when it is a
// date, else midnight in the local zone, so the axis counts from 00:00:00.
struct EpochRow : NamedRow {
  std::optional<uint64_t> firstStampUs;
  const char* tz;
  int64_t epochMs;
};

class RecordingEpoch : public ::testing::TestWithParam<EpochRow> {};

TEST_P(RecordingEpoch, TheAxisReadsTheTimeOfDayItWasRecordedAt) {
  const Zone zone(GetParam().tz);
  RecordingInfo info;
  info.firstStampUs = GetParam().firstStampUs;
  EXPECT_EQ(RecordingTrends::EpochAtStart(info), GetParam().epochMs);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, RecordingEpoch,
    ::testing::Values(EpochRow{{"ADateIsItsOwnTime"}, kFirstStampUs, "UTC", 1'700'000'000'000},
                      EpochRow{{"ADateWhateverTheZone"}, kFirstStampUs, "UTC-2", 1'700'000'000'000},
                      // candump -t z: 12 s since its capture began, not a date.
                      EpochRow{{"StampsThatAreNoDateCountFromMidnightUtc"}, 12'000'000, "UTC", 0},
                      // POSIX "UTC-2" is two hours east: local midnight is 22:00 UTC before.
                      EpochRow{
                          {"NoStampsCountFromLocalMidnight"}, std::nullopt, "UTC-2", -7'200'000}),
    RowName());

TEST_F(RecordingTrendsFixture, TheWindowSaysItIsReadingThenShowsTheRecording) {
  VehicleState settings;
  ResetForStartUp(settings);
  RecordingTrends trends(Info(), settings, {}, {});
  TrendMs position = 0;
  CTrendsDlg w({trends, trends.clock(), [&] { return position; }, [&] { return trends.Note(); }});
  w.RestoreViewState({{kEngineSpeedId}, 60'000, false});
  w.Tick();
  // Not read yet: nothing listed, the trace waits, the status says so.
  EXPECT_EQ(w.plottableList()->count(), 0);
  EXPECT_EQ(w.waitingIds(), std::vector<std::string>{kEngineSpeedId});
  EXPECT_EQ(w.statusLabel()->text(), QStringLiteral("Reading the recording for the trends: 0 %"));

  trends.Start();
  trends.Wait();
  w.Tick();
  ASSERT_EQ(w.TraceIds(), std::vector<std::string>{kEngineSpeedId});
  EXPECT_TRUE(w.waitingIds().empty());
  EXPECT_EQ(w.plot()->traces()[0].samples, trends.Open(kEngineSpeedId));
  EXPECT_TRUE(w.statusLabel()->text().startsWith(QStringLiteral("The recording")));
  // The whole 19.9 s in a minute's view, the line at the start.
  EXPECT_EQ(w.plot()->RightEdge(), kLastFrameMs);
  EXPECT_EQ(w.plot()->playPosition(), TrendMs(0));
  // The cursor at 12 s reads 22:13:32, the recording's own time of day.
  w.show();
  const QRect area = w.plot()->PlotArea();
  for (int x = area.left(); x <= area.right(); ++x) {
    w.plot()->SetCursorX(x);
    if (w.plot()->CursorTime() >= 12'000) break;
  }
  EXPECT_TRUE(w.statusLabel()->text().startsWith(QStringLiteral("Cursor at 22:13:32.")))
      << w.statusLabel()->text().toStdString();
  w.plot()->SetCursorX(std::nullopt);

  position = 15'000;
  w.Tick();
  EXPECT_EQ(w.plot()->playPosition(), TrendMs(15'000));
}

// The dashboard with the recording open through its menu, the Trends window
// open on the engine speed.
class RecordingTrendsWindow : public RecordingTrendsFixture {
 protected:
  void SetUp() override {
    RecordingTrendsFixture::SetUp();
    dlg_ = std::make_unique<CDashDlg>(services_.Make());
    dlg_->OnInitDialog();
  }
  void TearDown() override { dlg_.reset(); }

  // Gateway records of EEC1 from the engine, 100 ms apart.
  void ReceiveEngineSpeed(double rpm) {
    services_.counter.Advance(100);
    const GatewayRecord r = writer_.Encode(j1939::IdentifierOf(j1939::kEec1, 0),
                                           j1939::DataOf({{j1939::kEngineSpeed, rpm}}));
    RecordingControl& serial = *services_.serial;
    serial.QueueGetResult(CMSComm::kEventCode, Variant::I2(CMSComm::kEventReceive));
    serial.QueueGetResult(CMSComm::kReceivedData, Variant::Bytes({r.begin(), r.end()}));
    serial.Raise(CMSComm::kNotifyEvent);
  }
  const TraceBuffer* LiveTrace() {
    return dlg_->dashboard().trends().source().Open(kEngineSpeedId);
  }
  const TraceBuffer* Shown() { return dlg_->trends()->plot()->traces().at(0).samples; }

  testing::IsolatedServices services_;
  std::unique_ptr<CDashDlg> dlg_;
  GatewayRecordWriter writer_;
};

TEST_F(RecordingTrendsWindow, PlayAndSeekMoveTheLineAndCloseGivesTheLiveTrendsBack) {
  ReceiveEngineSpeed(650);
  dlg_->OpenTrends(kEngineSpeedId);
  CTrendsDlg& w = *dlg_->trends();
  ASSERT_EQ(Shown(), LiveTrace());
  ASSERT_EQ(LiveTrace()->Size(), 1u);

  ASSERT_TRUE(dlg_->OpenRecording(path_));
  RecordingPlayback& p = *dlg_->dashboard().playback();
  dlg_->dashboard().recordingTrends()->Wait();
  // A seek reaches as far as the index has read: the seeks below need all of it.
  ASSERT_TRUE(QTest::qWaitFor([&] { return p.IndexStatus().done; }, 5000));
  w.Tick();
  const TraceBuffer* recorded = Shown();
  ASSERT_NE(recorded, LiveTrace());
  // Before play has reached them, both steps of the profile are there.
  EXPECT_EQ(p.player().PositionUs(), 0u);
  EXPECT_NEAR(recorded->ValueAt(5'000).value_or(0), 800, 0.01);
  EXPECT_NEAR(recorded->ValueAt(15'000).value_or(0), 1500, 0.01);
  EXPECT_EQ(w.plot()->playPosition(), TrendMs(0));
  // The live trace ends at a gap where the recording opened.
  const uint64_t livePushed = LiveTrace()->Pushed();
  ASSERT_EQ(LiveTrace()->Size(), 2u);
  EXPECT_TRUE(LiveTrace()->At(1).IsGap());

  // Played 2.5 s, then sought back and forth: the line follows; the trends
  // keep their 200 samples in order, the live one takes none.
  services_.counter.Advance(2'500);
  p.Tick();
  w.Tick();
  EXPECT_EQ(w.plot()->playPosition(), TrendMs(2'500));
  for (uint64_t seekMs : {15'000u, 4'000u}) {
    p.Seek(seekMs * 1000);
    w.Tick();
    EXPECT_EQ(w.plot()->playPosition(), TrendMs(seekMs));
  }
  EXPECT_EQ(recorded->Pushed(), 200u);
  EXPECT_EQ(recorded->NewestTime(), kLastFrameMs);
  EXPECT_EQ(LiveTrace()->Pushed(), livePushed);

  // A Live Data signal plotted meanwhile is not in the recording's trends:
  // it waits, and is plotted with the live trends.
  const std::string signal = dlg_->dashboard().liveTrends().Add({0xF004, 0, "EngineSpeed"});
  dlg_->OpenTrends(signal);
  EXPECT_EQ(w.TraceIds(), std::vector<std::string>{kEngineSpeedId});
  EXPECT_EQ(w.waitingIds(), std::vector<std::string>{signal});

  // Closed: the window shows the live trace again, without the line, and the
  // live trends take samples again.
  dlg_->CloseRecording();
  EXPECT_EQ(w.TraceIds(), (std::vector<std::string>{kEngineSpeedId, signal}));
  EXPECT_EQ(dlg_->dashboard().recordingTrends(), nullptr);
  EXPECT_EQ(Shown(), LiveTrace());
  EXPECT_EQ(w.plot()->playPosition(), std::nullopt);
  w.Tick();
  EXPECT_EQ(w.plot()->RightEdge(), services_.trendClock.Now());
  ReceiveEngineSpeed(700);
  EXPECT_EQ(LiveTrace()->Pushed(), livePushed + 1);
  EXPECT_NEAR(LiveTrace()->ValueAt(LiveTrace()->NewestTime()).value_or(0), 700, 0.01);
}

}  // namespace
}  // namespace dashvell
