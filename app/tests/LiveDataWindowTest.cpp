// The Live Data window offscreen, reached as the operator reaches it (the
// window menu, Ctrl+L, --live-data) and fed through the real window's serial
// path: rows appear per PGN and source, open to their signals, a search
// narrows them, Pause holds them, Copy gives them as text; DBC files come
// from the command line or the window's menu and are remembered.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeView>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "app/CDashDlg.h"
#include "app/DbcFiles.h"
#include "app/LiveDataModel.h"
#include "core/GatewayRecord.h"
#include "core/live/LiveText.h"
#include "platform/fakes/RecordingControl.h"
#include "tests/support/IsolatedServices.h"
#include "tests/support/TempDataDirectory.h"

namespace dashvell {
namespace {

namespace fs = std::filesystem;

// Encodes each identifier and its eight data bytes as one gateway record and joins them in the
// order given, the way a single read of the serial control would deliver them. The writer is
// static, so one writer serves every call in the test binary, and any state it keeps carries over
// from one call to the next.
ByteArray Records(std::initializer_list<std::pair<uint32_t, std::array<uint8_t, 8>>> frames) {
  static GatewayRecordWriter writer;
  ByteArray bytes;
  for (const auto& [id, data] : frames) {
    const GatewayRecord r = writer.Encode(id, data);
    bytes.insert(bytes.end(), r.begin(), r.end());
  }
  return bytes;
}

// CCVS from the engine: speed 0x3840 / 256 = 56.25 km/h, cruise control
// (byte 4, bits 1-2) 01, on. EEC1 from the engine: speed 0x2EE0 x 0.125 =
// 1500 rpm. A DM1 from the transmission: amber lamp (byte 1, bits 3-4) on.
const ByteArray kThree = Records({
    {0x18FEF100, {0xFF, 0x40, 0x38, 0xFD, 0xFF, 0xFF, 0xFF, 0xFF}},
    {0x0CF00400, {0xFF, 0xFF, 0xFF, 0xE0, 0x2E, 0xFF, 0xFF, 0xFF}},
    {0x18FECA03, {0x04, 0xFF, 0x6E, 0x00, 0x10, 0x01, 0xFF, 0xFF}},
});

// 2566844672 is 0x98FEF100, CCVS1 from the engine.
constexpr const char kDbc[] = R"(BO_ 2566844672 CCVS1: 8 Engine
 SG_ Speed : 8|16@1+ (0.00390625,0) [0|250.996] "km/h" Vector__XXX
)";

// Each test builds a fresh dashboard over isolated services and its own temporary data directory.
// It feeds bytes in through the same serial handler the real window uses.
class LiveDataWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    // Every serial control made by the services reports a receive event when asked for its event
    // code. Each raised notify event is therefore handled as incoming data.
    services_.onSerialMade = [](RecordingControl& serial) {
      serial.SetGetResult(CMSComm::kEventCode, Variant::I2(CMSComm::kEventReceive));
    };
  }

  // The command line is empty unless given. OnInitDialog must run before the window is used.
  // Calling Open again replaces the previous dialog.
  void Open(const CommandLine& line = {}) {
    DashServices services = services_.Make();
    services.commandLine = line;
    dlg_ = std::make_unique<CDashDlg>(services);
    dlg_->OnInitDialog();
  }

  // One read of the serial control, through the window's own handler.
  void Receive(const ByteArray& bytes) {
    // Each call overwrites the received-data result, so every raised event reads exactly these
    // bytes and nothing left from an earlier call.
    services_.serial->SetGetResult(CMSComm::kReceivedData, Variant::Bytes(bytes));
    services_.serial->Raise(CMSComm::kNotifyEvent);
  }

  // Returns null both when the window was never created and when it is hidden. Asserting non-null
  // here is how the tests check that the window was shown; the helpers below dereference it and
  // need it open.
  CLiveDataDlg* Shown() {
    CLiveDataDlg* w = dlg_->liveData();
    return w && w->isVisible() ? w : nullptr;
  }

  // The text of a top-level row's cell, as drawn.
  QString Cell(int row, int column) {
    // The index comes from the view's model, so the search filter and sorting already apply to
    // what is read.
    return Shown()->model()->index(row, column).data().toString();
  }
  int Rows() { return Shown()->model()->rowCount(); }

  fs::path WriteDbc(const std::string& name, const std::string& text) {
    const fs::path path = dir_.path() / name;
    // Binary mode writes the text with no newline translation, so the line numbers in DBC warnings
    // match the lines of the string.
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }

  // Members are destroyed in reverse order, so the dialog goes first, then the services it was
  // made from, and then the directory.
  testing::TempDataDirectory dir_{"live-window"};
  testing::IsolatedServices services_;
  std::unique_ptr<CDashDlg> dlg_;
};

TEST_F(LiveDataWindow, OpensFromTheWindowMenu) {
  Open();
  QMenu* menu = dlg_->BuildWindowMenu();
  QAction* item = nullptr;
  // If several actions mention Live Data, the last match wins.
  for (QAction* a : menu->actions()) {
    if (a->text().contains(QStringLiteral("Live Data"))) item = a;
  }
  ASSERT_NE(item, nullptr);
  EXPECT_TRUE(item->text().contains(QStringLiteral("Ctrl+L")));
  item->trigger();
  // The test owns the menu it built and deletes it only after the action has fired.
  delete menu;
  ASSERT_NE(Shown(), nullptr);
  EXPECT_TRUE(Shown()->windowTitle().contains(QStringLiteral("Live Data")));
  EXPECT_FALSE(Shown()->isModal());
  // The window is modeless and no modal widget is active, so the dashboard keeps handling input
  // while it is open.
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "the dashboard runs on";
}

TEST_F(LiveDataWindow, OpensWithCtrlL) {
  Open();
  dlg_->show();
  dlg_->activateWindow();
  // The shortcut reaches the dashboard only once it is shown and active, so the key click waits
  // for that.
  ASSERT_TRUE(QTest::qWaitForWindowActive(dlg_.get()));
  QTest::keyClick(dlg_.get(), Qt::Key_L, Qt::ControlModifier);
  ASSERT_NE(Shown(), nullptr);
}

TEST_F(LiveDataWindow, OpensWithTheDashboardWhenAsked) {
  CommandLine line;
  // With this flag the window opens during OnInitDialog, without any call to OpenLiveData.
  line.openLiveData = true;
  Open(line);
  EXPECT_NE(Shown(), nullptr);
}

TEST_F(LiveDataWindow, RowsAppearAndOpenToTheirSignals) {
  Open();
  // The frames arrive before the window exists and still appear, so the dashboard keeps the data
  // and the window only displays it.
  Receive(kThree);
  dlg_->OpenLiveData();
  ASSERT_EQ(Rows(), 3);
  // By PGN: EEC1 61444, DM1 65226, CCVS 65265.
  EXPECT_EQ(Cell(0, live::kPgnColumn), QStringLiteral("61444 (0xF004)"));
  EXPECT_EQ(Cell(0, live::kNameColumn), QStringLiteral("EEC1"));
  EXPECT_EQ(Cell(0, live::kSourceColumn), QStringLiteral("0 Engine #1"));
  EXPECT_EQ(Cell(1, live::kSourceColumn), QStringLiteral("3 Transmission #1"));
  EXPECT_EQ(Cell(2, live::kValueColumn), QStringLiteral("FF 40 38 FD FF FF FF FF"));
  EXPECT_EQ(Cell(2, live::kCommentColumn), QStringLiteral("Cruise Control/Vehicle Speed"));
  EXPECT_EQ(Cell(2, live::kCountColumn), QStringLiteral("1"));

  // A second frame, 2.5 s later as the counter reads.
  services_.counter.Advance(2500);
  Receive(Records({{0x18FEF100, {0xFF, 0x80, 0x38, 0xFD, 0xFF, 0xFF, 0xFF, 0xFF}}}));
  services_.counter.Advance(500);
  Shown()->Refresh();
  EXPECT_EQ(Cell(2, live::kCountColumn), QStringLiteral("2"));
  EXPECT_EQ(Cell(2, live::kAgeColumn), QStringLiteral("0.5 s"));
  EXPECT_EQ(Cell(2, live::kRateColumn), QStringLiteral("0.4")) << "one in the 2.5 s window";

  // Column 0 of row 2 is the CCVS row; its children are counted after expanding it.
  const QModelIndex ccvs = Shown()->model()->index(2, 0);
  Shown()->tree()->expand(ccvs);
  const QAbstractItemModel* m = Shown()->model();
  ASSERT_GE(m->rowCount(ccvs), 2);
  // 0x3880 = 14464 / 256 = 56.5 km/h.
  EXPECT_EQ(m->index(0, live::kNameColumn, ccvs).data().toString(),
            QStringLiteral("WheelBasedVehicleSpeed"));
  EXPECT_EQ(m->index(0, live::kValueColumn, ccvs).data().toString(), QStringLiteral("56.5"));
  EXPECT_EQ(m->index(0, live::kUnitColumn, ccvs).data().toString(), QStringLiteral("km/h"));
  EXPECT_EQ(m->index(0, live::kSpnColumn, ccvs).data().toString(), QStringLiteral("84"));
  EXPECT_EQ(m->index(1, live::kTextColumn, ccvs).data().toString(), QStringLiteral("on"));
}

// There is no Refresh call here. The rows must come from the window's own timer within the 2 s
// poll.
TEST_F(LiveDataWindow, RefreshesOnItsOwnWhileShown) {
  Open();
  dlg_->OpenLiveData();
  EXPECT_EQ(Rows(), 0);
  Receive(kThree);
  EXPECT_TRUE(QTest::qWaitFor([this] { return Rows() == 3; }, 2000));
}

TEST_F(LiveDataWindow, SearchNarrowsTheRowsAsOneTypes) {
  Open();
  Receive(kThree);
  dlg_->OpenLiveData();
  QLineEdit* search = Shown()->searchBox();
  // keyClicks types one character at a time, so the filter runs on each partial query. Only EEC1's
  // hex text 0xF004 contains "0xf0", which also shows the match ignores case.
  QTest::keyClicks(search, QStringLiteral("0xf0"));
  ASSERT_EQ(Rows(), 1);
  EXPECT_EQ(Cell(0, live::kNameColumn), QStringLiteral("EEC1"));
  // setText replaces the whole query, so each check tests that text alone.
  search->setText(QStringLiteral("65"));
  EXPECT_EQ(Rows(), 2) << "65226 and 65265";
  // No PGN, hex form or name of the three contains "3". Only the source cell "3 Transmission #1"
  // matches.
  search->setText(QStringLiteral("3"));
  EXPECT_EQ(Rows(), 1) << "source 3";
  // Found through one signal: the row opens to show just it.
  search->setText(QStringLiteral("wheel"));
  ASSERT_EQ(Rows(), 1);
  const QModelIndex ccvs = Shown()->model()->index(0, 0);
  EXPECT_TRUE(Shown()->tree()->isExpanded(ccvs));
  EXPECT_EQ(Shown()->model()->rowCount(ccvs), 1);
  // Clearing the query brings back every row.
  search->clear();
  EXPECT_EQ(Rows(), 3);
}

TEST_F(LiveDataWindow, PauseHoldsTheViewWhileFramesGoOnCounting) {
  Open();
  Receive(kThree);
  dlg_->OpenLiveData();
  ASSERT_EQ(Rows(), 3);
  QTest::mouseClick(Shown()->pauseButton(), Qt::LeftButton);
  ASSERT_TRUE(Shown()->Paused());
  // This is the second delivery of the three frames, so CCVS reaches count 2 in the dashboard's
  // data while the view still shows 1.
  Receive(kThree);
  // 0x18FEF200 gives PGN 0xFEF2 = 65266, which sorts after CCVS's 65265 and so becomes row 3 once
  // unpaused.
  Receive(Records({{0x18FEF200, {0, 0, 0, 0, 0, 0, 0, 0}}}));  // LFE, new
  // Waiting three refresh periods gives the timer chances to redraw, so the unchanged rows show
  // that the pause is holding.
  QTest::qWait(3 * kLiveRefreshMs);
  EXPECT_EQ(Rows(), 3);
  EXPECT_EQ(Cell(2, live::kCountColumn), QStringLiteral("1"));
  EXPECT_TRUE(Shown()->statusLine()->text().contains(QStringLiteral("paused")));
  EXPECT_EQ(dlg_->dashboard().liveData().Find(65265, 0)->count, 2u) << "counted all along";

  QTest::mouseClick(Shown()->pauseButton(), Qt::LeftButton);
  // Unpausing redraws at once, with no wait.
  ASSERT_EQ(Rows(), 4);
  EXPECT_EQ(Cell(2, live::kCountColumn), QStringLiteral("2"));
  EXPECT_EQ(Cell(3, live::kNameColumn), QStringLiteral("LFE"));
}

TEST_F(LiveDataWindow, ColumnsSort) {
  Open();
  Receive(kThree);
  // The second DM1 frame gives DM1 count 2 against 1 for the others, so it alone comes first when
  // sorted by count, descending.
  Receive(Records({{0x18FECA03, {0x04, 0xFF, 0x6E, 0x00, 0x10, 0x01, 0xFF, 0xFF}}}));
  dlg_->OpenLiveData();
  Shown()->tree()->sortByColumn(live::kCountColumn, Qt::DescendingOrder);
  EXPECT_EQ(Cell(0, live::kNameColumn), QStringLiteral("DM1"));
  Shown()->tree()->sortByColumn(live::kNameColumn, Qt::AscendingOrder);
  EXPECT_EQ(Cell(0, live::kNameColumn), QStringLiteral("CCVS"));
  EXPECT_EQ(Cell(2, live::kNameColumn), QStringLiteral("EEC1"));
}

TEST_F(LiveDataWindow, CopyGivesTheSelectionAsText) {
  Open();
  Receive(kThree);
  dlg_->OpenLiveData();
  QTreeView* tree = Shown()->tree();
  tree->selectionModel()->select(Shown()->model()->index(0, 0),
                                 QItemSelectionModel::Select | QItemSelectionModel::Rows);
  QTest::mouseClick(Shown()->copyButton(), Qt::LeftButton);
  const QString text = QGuiApplication::clipboard()->text();
  // SkipEmptyParts drops the empty piece after the final line end, so this gives the header plus
  // one line per selected row.
  const QStringList lines = text.split('\n', Qt::SkipEmptyParts);
  ASSERT_EQ(lines.size(), 2) << text.toStdString();
  EXPECT_TRUE(lines[0].startsWith(QStringLiteral("Message / signal\tPGN\tSource\t")));
  EXPECT_TRUE(lines[1].startsWith(QStringLiteral("EEC1\t61444 (0xF004)\t0 Engine #1\t1\t")))
      << lines[1].toStdString();
  EXPECT_TRUE(lines[1].contains(QStringLiteral("\tFF FF FF E0 2E FF FF FF\t")));

  tree->clearSelection();
  // With nothing selected, the text is the header and all three rows, each ending in a line end: 4
  // in all.
  EXPECT_EQ(QString::fromStdString(Shown()->SelectionText()).count('\n'), 4)
      << "every row when none is selected";
}

TEST_F(LiveDataWindow, DbcFilesOfTheCommandLineDecode) {
  CommandLine line;
  // The DBC file covers only CCVS1; every other message keeps its catalogue name.
  line.dbcFiles = {WriteDbc("ours.dbc", kDbc).string()};
  Open(line);
  Receive(kThree);
  dlg_->OpenLiveData();
  EXPECT_EQ(Cell(2, live::kNameColumn), QStringLiteral("CCVS1"));
  EXPECT_EQ(Cell(0, live::kNameColumn), QStringLiteral("EEC1")) << "the catalogue for the rest";
  EXPECT_TRUE(services_.warnings.empty());
  EXPECT_TRUE(RememberedDbcFiles().empty()) << "the command line is for this run";
}

TEST_F(LiveDataWindow, AnUnreadableDbcFileIsOneMessage) {
  CommandLine line;
  // Two of the three paths do not exist. The warning is raised at Open, before any frames arrive.
  line.dbcFiles = {(dir_.path() / "missing.dbc").string(), WriteDbc("ours.dbc", kDbc).string(),
                   (dir_.path() / "gone.dbc").string()};
  Open(line);
  ASSERT_EQ(services_.warnings.size(), 1u);
  const QString text = services_.warnings[0].text;
  EXPECT_TRUE(text.contains(QStringLiteral("missing.dbc"))) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("gone.dbc"))) << text.toStdString();
  Receive(kThree);
  dlg_->OpenLiveData();
  EXPECT_EQ(Cell(2, live::kNameColumn), QStringLiteral("CCVS1")) << "the readable one loaded";
}

TEST_F(LiveDataWindow, FilesFromTheMenuAreRememberedWithTheirWarnings) {
  Open();
  Receive(kThree);
  dlg_->OpenLiveData();
  const fs::path ours = WriteDbc("ours.dbc", std::string(kDbc) + "BO_ broken\n");
  Shown()->AddDbcFiles({ours});
  EXPECT_EQ(Cell(2, live::kNameColumn), QStringLiteral("CCVS1"));
  // Files added through the window are remembered, unlike those from the command line.
  EXPECT_EQ(RememberedDbcFiles(), DbcPaths{ours});

  Shown()->ShowDbcWarnings();
  ASSERT_NE(Shown()->dbcWarnings(), nullptr);
  const QString report = Shown()->dbcWarnings()->toPlainText();
  EXPECT_TRUE(report.contains(QStringLiteral("ours.dbc: 1 messages, 1 warnings")))
      << report.toStdString();
  EXPECT_TRUE(report.contains(QString::fromStdString(ours.string() + ":3: ")))
      << report.toStdString();

  // The next run loads them.
  dlg_.reset();
  Open();
  Receive(kThree);
  dlg_->OpenLiveData();
  EXPECT_EQ(Cell(2, live::kNameColumn), QStringLiteral("CCVS1"));

  Shown()->RemoveDbcFiles();
  // Removing the files brings back the catalogue name and clears the remembered list.
  EXPECT_EQ(Cell(2, live::kNameColumn), QStringLiteral("CCVS"));
  EXPECT_TRUE(RememberedDbcFiles().empty());
}

}  // namespace
}  // namespace dashvell

namespace dashvell {
namespace {

// Not a check: the picture for the README and for looking at by eye.
// build/bin/app_tests --gtest_also_run_disabled_tests
//   --gtest_filter='*LiveDataScreenshot*' writes live-data.png (DASHVELL_SHOT
// names another file): the first minute of the simulated drive, cruising at
// 100 km/h, as dashvell-gateway --write records it, read in pieces over a
// minute of the counter, with CCVS1 from a DBC file as J1939-71 lays it out.
TEST_F(LiveDataWindow, DISABLED_LiveDataScreenshot) {
  // A fuller DBC for CCVS1, with value tables and SPN attributes, so the expanded rows show units,
  // SPNs and texts.
  const fs::path dbc = WriteDbc("truck.dbc", R"(VERSION ""
BU_: Engine
BO_ 2566844672 CCVS1: 8 Engine
 SG_ TwoSpeedAxleSwitch : 0|2@1+ (1,0) [0|3] "" Vector__XXX
 SG_ ParkingBrakeSwitch : 2|2@1+ (1,0) [0|3] "" Vector__XXX
 SG_ CruiseCtrlPauseSwitch : 4|2@1+ (1,0) [0|3] "" Vector__XXX
 SG_ WheelBasedVehicleSpeed : 8|16@1+ (0.00390625,0) [0|250.996] "km/h" Vector__XXX
 SG_ CruiseCtrlActive : 24|2@1+ (1,0) [0|3] "" Vector__XXX
 SG_ CruiseCtrlEnableSwitch : 26|2@1+ (1,0) [0|3] "" Vector__XXX
 SG_ BrakeSwitch : 28|2@1+ (1,0) [0|3] "" Vector__XXX
 SG_ ClutchSwitch : 30|2@1+ (1,0) [0|3] "" Vector__XXX
 SG_ CruiseCtrlSetSpeed : 40|8@1+ (1,0) [0|250] "km/h" Vector__XXX
CM_ BO_ 2566844672 "Cruise Control/Vehicle Speed 1";
CM_ SG_ 2566844672 WheelBasedVehicleSpeed "Speed of the vehicle as calculated from wheel speeds";
BA_DEF_ SG_ "SPN" INT 0 524287;
BA_ "SPN" SG_ 2566844672 ParkingBrakeSwitch 70;
BA_ "SPN" SG_ 2566844672 WheelBasedVehicleSpeed 84;
BA_ "SPN" SG_ 2566844672 CruiseCtrlActive 595;
BA_ "SPN" SG_ 2566844672 BrakeSwitch 597;
BA_ "SPN" SG_ 2566844672 CruiseCtrlSetSpeed 86;
VAL_ 2566844672 ParkingBrakeSwitch 0 "not set" 1 "set" ;
VAL_ 2566844672 CruiseCtrlActive 0 "off" 1 "on" ;
VAL_ 2566844672 BrakeSwitch 0 "released" 1 "depressed" ;
)");
  const fs::path capture = dir_.path() / "capture.bin";
  // Runs the gateway executable through the shell, writing 60 s of drive to the capture and
  // discarding its output. The test stops unless it exits with 0.
  const std::string cmd = std::string("'") + DASHVELL_GATEWAY + "' --write '" + capture.string() +
                          "' --duration 60 > /dev/null 2>&1";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  std::ifstream in(capture, std::ios::binary);
  // Reads the whole capture into memory as raw bytes.
  const ByteArray bytes{std::istreambuf_iterator<char>(in), {}};
  Open();
  // Spreads one minute of the counter over the 400-byte pieces. For 120000 bytes, that is 300
  // pieces at 60000 × 400 / 120000 = 200 ms each. The integer division truncates.
  const uint32_t readMs = uint32_t(60'000 * 400 / bytes.size());
  for (size_t at = 0; at < bytes.size(); at += 400) {
    services_.counter.Advance(readMs);
    Receive(ByteArray(bytes.begin() + long(at),
                      bytes.begin() + long(std::min(bytes.size(), at + 400))));
  }
  dlg_->OpenLiveData();
  CLiveDataDlg* w = Shown();
  // Added after the frames; loaded files rename rows already shown.
  w->AddDbcFiles({dbc});
  w->resize(1280, 640);
  w->Refresh();
  QTreeView* tree = w->tree();
  // Finds the EEC1 and CCVS1 rows by name and expands each match.
  for (const char* name : {"EEC1", "CCVS1"}) {
    for (int r = 0; r < Rows(); ++r) {
      if (Cell(r, live::kNameColumn) == QLatin1String(name)) tree->expand(w->model()->index(r, 0));
    }
  }
  // Lets layout and painting settle so the grab captures the resized, expanded view.
  QApplication::processEvents();
  const char* out = std::getenv("DASHVELL_SHOT");
  // DASHVELL_SHOT, when set, names the output file in place of live-data.png.
  w->grab().save(QString::fromLatin1(out ? out : "live-data.png"));
}

}  // namespace
}  // namespace dashvell
