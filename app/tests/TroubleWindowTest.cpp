// The Trouble Codes window offscreen, reached the ways the operator reaches
// it (the window menu, Ctrl+T, a click on a lit DM1 lamp) and fed through the
// real window's serial path: a capture the simulated gateway wrote, handed
// over as the serial control's received data.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "app/CDashDlg.h"
#include "app/TroubleCodeText.h"
#include "core/GatewayRecord.h"
#include "platform/fakes/RecordingControl.h"
#include "platform/instruments/LedRectangle.h"
#include "tests/support/IsolatedServices.h"
#include "tests/support/NamedRows.h"
#include "tests/support/TempDataDirectory.h"

namespace dashvell {
namespace {

namespace fs = std::filesystem;

ByteArray Record(uint32_t id, std::array<uint8_t, 8> data) {
  static GatewayRecordWriter writer;
  const GatewayRecord r = writer.Encode(id, data);
  return ByteArray(r.begin(), r.end());
}

// A single-frame DM1 (PGN 65226, priority 6) from `sa`: lamp byte 0x10 (red
// stop on), then SPN 110 FMI 16 OC 1.
ByteArray RedDm1(uint8_t sa) {
  return Record(0x18FECA00u | sa, {0x10, 0xFF, 0x6E, 0x00, 0x10, 0x01, 0xFF, 0xFF});
}

class TroubleWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    services_.onSerialMade = [](RecordingControl& serial) {
      serial.SetGetResult(CMSComm::kEventCode, Variant::I2(CMSComm::kEventReceive));
    };
    dlg_ = std::make_unique<CDashDlg>(services_.Make());
    dlg_->OnInitDialog();
  }

  // One read of the serial control, through the window's own handler.
  void Receive(const ByteArray& bytes) {
    services_.serial->SetGetResult(CMSComm::kReceivedData, Variant::Bytes(bytes));
    services_.serial->Raise(CMSComm::kNotifyEvent);
  }

  CTroubleDlg* Opened() {
    CTroubleDlg* w = dlg_->troubleCodes();
    return w && w->isVisible() ? w : nullptr;
  }

  testing::TempDataDirectory dir_{"trouble"};
  testing::IsolatedServices services_;
  std::unique_ptr<CDashDlg> dlg_;
};

TEST_F(TroubleWindow, OpensFromTheWindowMenuUnderAbout) {
  QMenu* menu = dlg_->BuildWindowMenu();
  QAction* item = nullptr;
  for (QAction* a : menu->actions()) {
    if (a->text().contains(QStringLiteral("Trouble Codes"))) item = a;
  }
  ASSERT_NE(item, nullptr);
  item->trigger();
  delete menu;
  ASSERT_NE(Opened(), nullptr);
  EXPECT_TRUE(Opened()->windowTitle().contains(QStringLiteral("Trouble Codes")));
  EXPECT_FALSE(Opened()->isModal());
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "the dashboard runs on";
}

TEST_F(TroubleWindow, OpensWithCtrlT) {
  dlg_->show();
  dlg_->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(dlg_.get()));
  QTest::keyClick(dlg_.get(), Qt::Key_T, Qt::ControlModifier);
  ASSERT_NE(Opened(), nullptr);
}

// A click on a lit red lamp selects its controller; the lamps and their
// flags are just as before the click, and a dark lamp opens nothing.
TEST_F(TroubleWindow, ClickOnALitLampSelectsItsController) {
  Receive(RedDm1(3));
  dlg_->OnTimer(1);
  auto* transRed = dynamic_cast<LedRectangle*>(dlg_->item(kIdcTransRedLamp));
  auto* engineRed = dynamic_cast<LedRectangle*>(dlg_->item(kIdcEngineRedLamp));
  ASSERT_TRUE(transRed->lit());
  const VehicleState before = dlg_->state();

  QTest::mouseClick(engineRed, Qt::LeftButton);
  EXPECT_EQ(Opened(), nullptr) << "the engine's lamp is dark";

  QTest::mouseClick(transRed, Qt::LeftButton);
  ASSERT_NE(Opened(), nullptr);
  EXPECT_EQ(Opened()->SelectedController(), 3);
  EXPECT_TRUE(transRed->lit());
  EXPECT_FALSE(engineRed->lit());
  EXPECT_EQ(dlg_->state().transRedLamp, before.transRedLamp);
  EXPECT_EQ(dlg_->state().engineRedLamp, before.engineRedLamp);
  EXPECT_EQ(Opened()->activeTable()->model()->rowCount(), 1);
  EXPECT_TRUE(Opened()->lamp(1)->lit()) << "red stop";
  EXPECT_FALSE(Opened()->lamp(2)->lit()) << "amber";
}

TEST_F(TroubleWindow, LampTooltipSumsUpItsController) {
  Receive(RedDm1(0));
  dlg_->OnTimer(1);
  const QString tip = dlg_->item(kIdcEngineAmberLamp)->toolTip();
  EXPECT_TRUE(tip.startsWith(QStringLiteral("Engine #1 (SA 0): 1 active code")))
      << tip.toStdString();
  EXPECT_TRUE(tip.contains(QStringLiteral("SPN 110 FMI 16"))) << tip.toStdString();
  EXPECT_TRUE(dlg_->item(kIdcBrakeRedLamp)->toolTip().contains(QStringLiteral("no DM1")));
}

TEST_F(TroubleWindow, UpdatesLiveWhileOpen) {
  dlg_->OpenTroubleCodes(0);
  ASSERT_NE(Opened(), nullptr);
  EXPECT_EQ(Opened()->activeTable()->model()->rowCount(), 0);
  Receive(RedDm1(0));
  EXPECT_TRUE(
      QTest::qWaitFor([this] { return Opened()->activeTable()->model()->rowCount() == 1; }, 2000));
}

TEST_F(TroubleWindow, LinkCountersFromWhereTheyHappen) {
  Receive(RedDm1(0));
  const std::string reply = "AT DV=12.6V\r\n";
  Receive(ByteArray(reply.begin(), reply.end()));
  dlg_->OpenTroubleCodes();
  CTroubleDlg* w = Opened();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->LinkValue(QStringLiteral("Port")), QStringLiteral("COM1"));
  EXPECT_EQ(w->LinkValue(QStringLiteral("Windows that passed the checksum")), QStringLiteral("1"));
  EXPECT_EQ(w->LinkValue(QStringLiteral("Voltage replies")), QStringLiteral("1"));
  // Opening the port sent the stream-start command and the hours request.
  EXPECT_EQ(w->LinkValue(QStringLiteral("Commands sent")), QStringLiteral("2"));
  EXPECT_EQ(w->LinkValue(QStringLiteral("Seconds since the last frame")), QStringLiteral("0.0"));
  EXPECT_TRUE(w->LinkValue(QStringLiteral("Device")).contains(QStringLiteral("ttyS0")));
  EXPECT_FALSE(w->linkStatusLine()->text().isEmpty());
}

// dashvell-gateway --write, 100 s into the drive: the transmission's BAM, the
// exhaust emission and cab controllers' interleaved BAMs are active; the
// engine's and the brakes' codes have cleared.
TEST_F(TroubleWindow, ShowsAReplayedCapture) {
  const fs::path capture = dir_.path() / "capture.bin";
  const std::string cmd = std::string("'") + DASHVELL_GATEWAY + "' --write '" + capture.string() +
                          "' --duration 100 > /dev/null 2>&1";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  std::ifstream in(capture, std::ios::binary);
  const ByteArray bytes{std::istreambuf_iterator<char>(in), {}};
  ASSERT_GT(bytes.size(), 100'000u);
  // In reads of a few hundred bytes, as the port delivers them.
  for (size_t at = 0; at < bytes.size(); at += 400) {
    Receive(ByteArray(bytes.begin() + long(at),
                      bytes.begin() + long(std::min(bytes.size(), at + 400))));
  }

  dlg_->OpenTroubleCodes(61);
  CTroubleDlg* w = Opened();
  ASSERT_NE(w, nullptr);
  const QListWidget* list = w->controllers();
  ASSERT_EQ(list->count(), 5);
  const char* const controllers[] = {
      "Engine #1 (SA 0)", "Transmission #1 (SA 3)", "Brakes - System Controller (SA 11)",
      "Cab Controller - Primary (SA 49)", "Exhaust Emission Controller (SA 61)"};
  for (int i = 0; i < 5; ++i) {
    EXPECT_TRUE(list->item(i)->text().startsWith(QString::fromLatin1(controllers[i])))
        << list->item(i)->text().toStdString();
  }
  const QAbstractItemModel* active = w->activeTable()->model();
  ASSERT_EQ(active->rowCount(), 4);
  EXPECT_EQ(active->index(0, 0).data().toString(), QStringLiteral("3719"));
  EXPECT_EQ(active->index(0, 1).data().toString(),
            QStringLiteral("Aftertreatment 1 Diesel Particulate Filter Soot Load Percent"));
  EXPECT_EQ(active->index(0, 2).data().toString(), QStringLiteral("16"));
  EXPECT_EQ(
      active->index(0, 3).data().toString(),
      QStringLiteral("Data valid but above normal operating range - moderately severe level"));
  EXPECT_EQ(active->index(3, 0).data().toString(), QStringLiteral("1761"));

  const QAbstractItemModel* history = w->historyTable()->model();
  ASSERT_EQ(history->rowCount(), 2);
  QStringList past;
  for (int r = 0; r < 2; ++r) past << history->index(r, 1).data().toString();
  past.sort();
  EXPECT_EQ(past, (QStringList{QStringLiteral("110"), QStringLiteral("789")}));

  w->copyButton()->click();
  const QString copied = QGuiApplication::clipboard()->text();
  EXPECT_EQ(copied.toStdString(), w->PlainText());
  for (const char* line : {"Transmission #1 (SA 3): 3 active codes", "SPN 177 FMI 0 OC 1",
                           "Cab Controller - Primary (SA 49): 2 active codes", "SPN 639 FMI 9",
                           "Earlier in this run: 2"}) {
    EXPECT_TRUE(copied.contains(QString::fromLatin1(line))) << line;
  }
}

// Every DM1 that lights a panel lamp has a controller behind it in the
// window: the lamp's tooltip names it and a click on the lamp selects it.
// Single frames reach the engine's lamps from addresses 0, 254 and 255;
// transfers (J1939-21 BAM: TP.CM then TP.DT) reach the lamps when sent to
// everyone or to the instrument cluster (23).
struct LitLampCase : NamedRow {
  uint8_t source;
  int destination;  // -1: a single frame, else a BAM to this address
  int lamp;         // the panel's red lamp it lights
};

const LitLampCase kLitLamps[] = {
    {"SingleFrameFromEngine", 0, -1, kIdcEngineRedLamp},
    {"SingleFrameFromNullAddress", 254, -1, kIdcEngineRedLamp},
    {"SingleFrameFromGlobalAddress", 255, -1, kIdcEngineRedLamp},
    {"SingleFrameFromTransmission", 3, -1, kIdcTransRedLamp},
    {"SingleFrameFromBrakes", 11, -1, kIdcBrakeRedLamp},
    {"BamToEveryoneFromTransmission", 3, 255, kIdcTransRedLamp},
    {"BamToClusterFromEngine", 0, 23, kIdcEngineRedLamp},
    {"BamToClusterFromBrakes", 11, 23, kIdcBrakeRedLamp},
};

class LitLamp : public TroubleWindow, public ::testing::WithParamInterface<LitLampCase> {};

TEST_P(LitLamp, TheWindowListsAControllerBehindIt) {
  const LitLampCase& c = GetParam();
  if (c.destination < 0) {
    Receive(RedDm1(c.source));
  } else {
    // Red stop on; SPN 110 FMI 16 OC 1 and SPN 100 FMI 1 OC 1: ten bytes in
    // two packets.
    const auto to = uint32_t(c.destination) << 8;
    Receive(Record(0x1CEC0000u | to | c.source, {32, 10, 0, 2, 0xFF, 0xCA, 0xFE, 0x00}));
    Receive(Record(0x1CEB0000u | to | c.source, {1, 0x10, 0xFF, 0x6E, 0x00, 0x10, 0x01, 0x64}));
    Receive(Record(0x1CEB0000u | to | c.source, {2, 0x00, 0x01, 0x01, 0xFF, 0xFF, 0xFF, 0xFF}));
  }
  dlg_->OnTimer(1);
  auto* lamp = dynamic_cast<LedRectangle*>(dlg_->item(c.lamp));
  ASSERT_TRUE(lamp->lit());
  const std::string label = ControllerLabel(c.source);
  EXPECT_TRUE(lamp->toolTip().startsWith(QString::fromStdString(label + ": ")))
      << lamp->toolTip().toStdString();

  QTest::mouseClick(lamp, Qt::LeftButton);
  ASSERT_NE(Opened(), nullptr);
  EXPECT_EQ(Opened()->SelectedController(), c.source);
  EXPECT_GT(Opened()->activeTable()->model()->rowCount(), 0);
  bool listed = false;
  for (int i = 0; i < Opened()->controllers()->count(); ++i) {
    listed |= Opened()->controllers()->item(i)->text().startsWith(QString::fromStdString(label));
  }
  EXPECT_TRUE(listed) << label;
}

INSTANTIATE_TEST_SUITE_P(Dm1, LitLamp, ::testing::ValuesIn(kLitLamps), RowName());

// The flash byte (J1939-73: per lamp 00 slow, 01 fast, 11 do not flash) and
// a code whose conversion method bit is set, as the window shows them.
TEST_F(TroubleWindow, ShowsHowLampsFlashAndMarksConversionMethodOne) {
  // Red stop and amber on (0x14); red fast, amber slow, the others not
  // available (0xD3); SPN 110 FMI 16 with CM 1, OC 1 (0x81).
  Receive(Record(0x18FECA00u, {0x14, 0xD3, 0x6E, 0x00, 0x10, 0x81, 0xFF, 0xFF}));
  dlg_->OpenTroubleCodes(0);
  CTroubleDlg* w = Opened();
  ASSERT_NE(w, nullptr);
  const auto* line = w->findChild<QLabel*>(QStringLiteral("lampLine"));
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->text(), QStringLiteral("MIL off, red stop on, flashing fast, amber on, flashing "
                                         "slowly, protect off"));
  const QAbstractItemModel* active = w->activeTable()->model();
  ASSERT_EQ(active->rowCount(), 1);
  EXPECT_TRUE(active->index(0, 5).data().toString().startsWith(QStringLiteral("CM 1")));
  EXPECT_NE(w->PlainText().find("flashing fast"), std::string::npos);
}

}  // namespace
}  // namespace dashvell
