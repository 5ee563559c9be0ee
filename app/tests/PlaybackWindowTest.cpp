// Recording and playback in the real window: Record from the window menu
// writes every gateway record to a candump -L log while the title shows its
// time and size; a write that fails stops it with one warning and the panel
// goes on; a recording opened (menu, --open, a dropped file) plays through
// the dispatch with nothing sent, under a title that names it; a seek shows
// the moment at once on the gauges, the lamps, the trouble codes and the
// clock; closing it opens the gateway's port again. The recordings played
// are the generated drive, whose rules give each moment's values.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDropEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QRegularExpression>
#include <QSlider>
#include <QStandardPaths>
#include <QTest>
#include <QUrl>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <string>
#include <vector>

#include "app/CDashDlg.h"
#include "app/DashTemplate.h"
#include "app/tests/InstrumentReading.h"
#include "bus/CandumpLines.h"
#include "core/GatewayRecord.h"
#include "core/j1939/DataAccess.h"
#include "core/j1939/Identifier.h"
#include "dash/ResourceIds.h"
#include "playback/sample/GeneratedDrive.h"
#include "tests/support/IsolatedServices.h"
#include "tests/support/NamedRows.h"
#include "tests/support/TempDataDirectory.h"

namespace dashvell {
namespace {

using testing::LampLit;
using testing::ShownNumber;

constexpr uint64_t kSecond = 1'000'000;

class Playback : public ::testing::Test {
 protected:
  void SetUp() override {
    // The recordings' dates read in UTC here, whatever the machine's zone.
    if (const char* tz = std::getenv("TZ")) savedTz_ = tz;
    ::setenv("TZ", "UTC", 1);
    ::tzset();
    drive_ = (dir_ / "drive.log").string();
    ASSERT_TRUE(WriteDriveLog({.seconds = 90, .framesPerSecond = 300}, drive_));
  }
  void TearDown() override {
    dlg_.reset();
    if (savedTz_.empty()) {
      ::unsetenv("TZ");
    } else {
      ::setenv("TZ", savedTz_.c_str(), 1);
    }
    ::tzset();
  }
  void Open(CommandLine line = {}) {
    DashServices services = services_.Make();
    services.commandLine = std::move(line);
    dlg_ = std::make_unique<CDashDlg>(std::move(services));
    dlg_->OnInitDialog();
  }

  // Gateway records of EEC1 from the engine, in one read of the serial
  // control.
  void ReceiveEngineSpeeds(std::initializer_list<double> rpms) {
    ByteArray bytes;
    for (double rpm : rpms) {
      const GatewayRecord r = writer_.Encode(j1939::IdentifierOf(j1939::kEec1, 0),
                                             j1939::DataOf({{j1939::kEngineSpeed, rpm}}));
      bytes.insert(bytes.end(), r.begin(), r.end());
    }
    RecordingControl& serial = *services_.serial;
    serial.QueueGetResult(CMSComm::kEventCode, Variant::I2(CMSComm::kEventReceive));
    serial.QueueGetResult(CMSComm::kReceivedData, Variant::Bytes(bytes));
    serial.Raise(CMSComm::kNotifyEvent);
  }
  QWidget* Item(int id) const { return dlg_->item(id); }
  QString Title() const { return dlg_->windowTitle(); }
  size_t CommandsSent() const { return services_.serial->Puts(CMSComm::kTransmitData).size(); }
  std::vector<QString> MenuTexts() {
    std::unique_ptr<QMenu> menu(dlg_->BuildWindowMenu());
    std::vector<QString> texts;
    for (QAction* a : menu->actions()) {
      const unsigned id = a->data().toUInt();
      if (id >= kIdmRecord && id <= kIdmCloseRecording) {
        texts.push_back(a->text() + (a->isEnabled() ? "" : " (off)"));
      }
    }
    return texts;
  }

  testing::TempDataDirectory dir_{"playback-window"};
  testing::IsolatedServices services_;
  std::unique_ptr<CDashDlg> dlg_;
  GatewayRecordWriter writer_;
  std::string drive_;
  std::string savedTz_;
};

TEST_F(Playback, RecordFromTheMenuWritesEveryRecordOfTheGateway) {
  Open();
  QString suggested;
  const std::string path = (dir_ / "my-drive.log").string();
  dlg_->SetFileChooser([&](bool save, const QString& s) {
    EXPECT_TRUE(save);
    suggested = s;
    return QString::fromStdString(path);
  });
  EXPECT_EQ(MenuTexts(),
            (std::vector<QString>{"Recor&d...\tCtrl+R", "&Open Recording...\tCtrl+O"}));
  dlg_->OnSysCommand(kIdmRecord);
  // The suggestion: the documents folder, named by the date and time.
  EXPECT_TRUE(suggested.startsWith(
      QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + "/dashvell-"))
      << suggested.toStdString();
  EXPECT_TRUE(
      QRegularExpression(R"(dashvell-\d{4}-\d\d-\d\d-\d{6}\.log$)").match(suggested).hasMatch())
      << suggested.toStdString();
  EXPECT_EQ(Title(), QStringLiteral("Recording 0:00:00, 0 B - ") + kDashCaption);
  EXPECT_EQ(MenuTexts(),
            (std::vector<QString>{"&Stop Recording\tCtrl+R", "&Open Recording...\tCtrl+O"}));

  ReceiveEngineSpeeds({1000, 1100, 1200});
  services_.counter.Advance(2500);
  dlg_->OnTimer(kHousekeepingTimerId);
  // Three lines of 51 bytes wait to be written:
  // "(1700000000.123456) can0 0CF00400#FFFFFF401FFFFFFF" and its line end.
  EXPECT_EQ(Title(), QStringLiteral("Recording 0:00:02, 153 B - ") + kDashCaption);
  dlg_->OnSysCommand(kIdmRecord);
  EXPECT_EQ(Title(), QString::fromLatin1(kDashCaption));

  std::ifstream log(path);
  std::vector<double> rpms;
  for (std::string line; std::getline(log, line);) {
    const CandumpLine l = ParseCandumpLine(line);
    ASSERT_EQ(l.kind, CandumpLine::Kind::kFrame) << line;
    EXPECT_TRUE(l.stamped) << line;
    EXPECT_EQ(l.frame.id, 0x0CF00400u) << line;
    rpms.push_back(double(j1939::RawOf(l.frame.Data(), j1939::kEngineSpeed.at)) * 0.125);
  }
  EXPECT_EQ(rpms, (std::vector<double>{1000, 1100, 1200}));
  EXPECT_TRUE(services_.warnings.empty());
}

TEST_F(Playback, AFullDiskStopsTheRecordingOnceAndThePanelGoesOn) {
  Open();
  ASSERT_TRUE(dlg_->StartRecordingTo("/dev/full"));
  ReceiveEngineSpeeds({1000});
  // The recorder writes at least once a second.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !services_.warnings.empty(); }, 3000));
  ASSERT_EQ(services_.warnings.size(), 1u);
  EXPECT_TRUE(services_.warnings[0].text.contains("recording to /dev/full stopped"))
      << services_.warnings[0].text.toStdString();
  dlg_->OnTimer(kHousekeepingTimerId);
  EXPECT_EQ(Title(), QString::fromLatin1(kDashCaption));
  ReceiveEngineSpeeds({1500});
  for (int pass = 0; pass < 12; ++pass) dlg_->OnTimer(kRefreshTimerId);
  EXPECT_NEAR(*ShownNumber(Item(kIdcTachometer)), 1.5, 1e-6);
  QTest::qWait(1200);
  EXPECT_EQ(services_.warnings.size(), 1u);
}

TEST_F(Playback, OpenedItPlaysSendsNothingAndSeeksShowTheMoment) {
  Open();
  const size_t sentBefore = CommandsSent();
  ASSERT_TRUE(dlg_->OpenRecording(drive_));
  EXPECT_EQ(Title(), QStringLiteral("drive.log (playback) - ") + kDashCaption);
  ASSERT_NE(dlg_->timeline(), nullptr);
  EXPECT_TRUE(dlg_->timeline()->isVisible());
  EXPECT_EQ(qobject_cast<QLineEdit*>(Item(kIdcPortName))->text(), QStringLiteral("drive.log"));
  EXPECT_EQ(MenuTexts(), (std::vector<QString>{"Recor&d...\tCtrl+R (off)",
                                               "&Open Recording...\tCtrl+O", "Clo&se Recording"}));

  // Playing: 2.5 s of recording in 2.5 s; every pass of the panel goes on.
  RecordingPlayback& p = *dlg_->dashboard().playback();
  services_.counter.Advance(2500);
  p.Tick();
  for (int pass = 0; pass < 3; ++pass) dlg_->OnTimer(kHousekeepingTimerId);
  EXPECT_EQ(p.player().PositionUs(), 2'500'000u);
  EXPECT_EQ(CommandsSent(), sentBefore);

  // Once the index has come far enough, the slider reaches there. Dragged to
  // 35.5 s: an odd half-minute, the engine's amber lamp is on.
  ASSERT_TRUE(QTest::qWaitFor([&] { return p.IndexStatus().done; }, 5000));
  dlg_->timeline()->Refresh();
  dlg_->timeline()->slider()->setSliderPosition(35'500);
  Q_EMIT dlg_->timeline()->slider()->sliderMoved(35'500);
  EXPECT_EQ(p.player().PositionUs(), 35'500'000u);
  EXPECT_NEAR(*ShownNumber(Item(kIdcTachometer)), 1.15, 1e-6);  // 1150 rpm, no easing
  EXPECT_EQ(LampLit(Item(kIdcEngineAmberLamp)), true);
  const auto codes = dlg_->codes().Codes(0);
  ASSERT_EQ(codes.size(), 1u);
  EXPECT_EQ(codes[0].dtc.spn, 110u);
  // The clock reads the time of day the drive was recorded at: 1700000000 s
  // is 22:13:20 UTC.
  dlg_->OnTimer(kHousekeepingTimerId);
  EXPECT_EQ(qobject_cast<QLineEdit*>(Item(kIdcClock))->text(), QStringLiteral("22:13:55"));
  EXPECT_EQ(dlg_->timeline()->timeLabel()->text(), QStringLiteral("0:35.5 / 1:29.9"));

  // Paused, the panel stands: the link watchdog asks the recording.
  dlg_->timeline()->playButton()->click();
  EXPECT_FALSE(p.player().Playing());
  services_.counter.Advance(5000);
  for (int pass = 0; pass < 5; ++pass) dlg_->OnTimer(kHousekeepingTimerId);
  EXPECT_NEAR(*ShownNumber(Item(kIdcTachometer)), 1.15, 1e-6);
  EXPECT_EQ(dlg_->state().linkLost, 0);

  // Faster.
  dlg_->timeline()->speedBox()->setCurrentText("20x");
  dlg_->timeline()->playButton()->click();
  services_.counter.Advance(1000);
  p.Tick();
  EXPECT_EQ(p.player().PositionUs(), 55'500'000u);
  EXPECT_EQ(CommandsSent(), sentBefore);
}

// What the index found, under the timeline: the frames, and the malformed
// lines once, counted, with the first one's number and what is wrong in it.
struct StatusCase : NamedRow {
  std::vector<std::string> lines;
  const char* expected;
};

class PlaybackStatus : public Playback, public ::testing::WithParamInterface<StatusCase> {};

TEST_P(PlaybackStatus, SaysTheFramesAndTheLinesSkipped) {
  const StatusCase& c = GetParam();
  const std::string path = (dir_ / "status.log").string();
  {
    std::ofstream log(path);
    for (const std::string& line : c.lines) log << line << "\n";
  }
  Open();
  ASSERT_TRUE(dlg_->OpenRecording(path));
  RecordingPlayback& p = *dlg_->dashboard().playback();
  ASSERT_TRUE(QTest::qWaitFor([&] { return p.IndexStatus().done; }, 5000));
  dlg_->timeline()->Refresh();
  EXPECT_EQ(dlg_->timeline()->statusLine()->text(), QString::fromLatin1(c.expected));
}

constexpr const char* kEec1Line = "(1700000000.000000) can0 0CF00400#FFFFFF401FFFFFFF";
constexpr const char* kGarbage = "garbage line";

INSTANTIATE_TEST_SUITE_P(
    Playback, PlaybackStatus,
    ::testing::Values(
        StatusCase{"NothingSkipped", {kEec1Line, kEec1Line, kEec1Line}, "candump -L log, 3 frames"},
        StatusCase{"OneLineSkipped",
                   {kEec1Line, kGarbage, kEec1Line},
                   "candump -L log, 2 frames; 1 malformed line skipped, at line 2: identifier is "
                   "not 3 or 8 hexadecimal digits"},
        StatusCase{"TheFirstOfTwoNamed",
                   {kEec1Line, kEec1Line, kGarbage, kEec1Line, kGarbage},
                   "candump -L log, 3 frames; 2 malformed lines skipped, the first at line 3: "
                   "identifier is not 3 or 8 hexadecimal digits"}),
    RowName());

TEST_F(Playback, ClosedTheGatewaysPortOpensAgain) {
  Open();
  ASSERT_TRUE(dlg_->OpenRecording(drive_));
  services_.serial->ClearLog();
  dlg_->OnSysCommand(kIdmCloseRecording);
  EXPECT_EQ(Title(), QString::fromLatin1(kDashCaption));
  EXPECT_FALSE(dlg_->timeline()->isVisible());
  EXPECT_EQ(dlg_->dashboard().playback(), nullptr);
  const auto opens = services_.serial->Puts(CMSComm::kOpenState);
  ASSERT_FALSE(opens.empty());
  EXPECT_TRUE(opens.back().value.boolValue());
  EXPECT_FALSE(dlg_->codes().Reporting(0));
  EXPECT_EQ(qobject_cast<QLineEdit*>(Item(kIdcPortName))->text(), QStringLiteral("COM1"));
}

TEST_F(Playback, WhatIsNoRecordingIsOneWarningAndTheSourceStays) {
  Open();
  std::ofstream(dir_ / "notes.txt") << "shopping list\n";
  services_.serial->ClearLog();
  EXPECT_FALSE(dlg_->OpenRecording((dir_ / "notes.txt").string()));
  ASSERT_EQ(services_.warnings.size(), 1u);
  EXPECT_TRUE(services_.warnings[0].text.contains("neither a candump log nor a gateway capture"))
      << services_.warnings[0].text.toStdString();
  EXPECT_TRUE(services_.serial->Puts(CMSComm::kOpenState).empty());
  EXPECT_EQ(dlg_->dashboard().playback(), nullptr);
}

TEST_F(Playback, OpenOnTheCommandLinePlaysFromTheStart) {
  CommandLine line;
  line.openPath = drive_;
  Open(line);
  ASSERT_NE(dlg_->dashboard().playback(), nullptr);
  EXPECT_TRUE(dlg_->timeline()->isVisible());
  EXPECT_EQ(Title(), QStringLiteral("drive.log (playback) - ") + kDashCaption);
  // The gateway's port never opened; closing the playback opens it.
  EXPECT_TRUE(services_.serial->Puts(CMSComm::kOpenState).empty());
  dlg_->CloseRecording();
  ASSERT_FALSE(services_.serial->Puts(CMSComm::kOpenState).empty());
}

TEST_F(Playback, ADroppedFilePlays) {
  Open();
  QMimeData mime;
  mime.setUrls({QUrl::fromLocalFile(QString::fromStdString(drive_))});
  QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(dlg_.get(), &enter);
  EXPECT_TRUE(enter.isAccepted());
  QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(dlg_.get(), &drop);
  ASSERT_TRUE(QTest::qWaitFor([&] { return dlg_->dashboard().playback() != nullptr; }, 2000));
  EXPECT_EQ(Title(), QStringLiteral("drive.log (playback) - ") + kDashCaption);
}

}  // namespace
}  // namespace dashvell
