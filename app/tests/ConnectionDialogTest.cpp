// The connection dialog offscreen, on fake serial device and CAN interface
// lists: the choice each page gives back, the dialog opened on each kind of
// source, Cancel, the interfaces with their state (the command that brings
// one that is down up), what each page refuses, Allow requests, the lists
// read again while their page shows, and what auto found on the slcan
// adapter in use. The gateway's page is the port dialog's panel, tested
// through that dialog in PortDialogTest.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTreeWidget>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/CConnectionDlg.h"
#include "bus/SlcanProtocol.h"
#include "core/FrameDispatch.h"
#include "core/VehicleState.h"
#include "platform/fakes/FakeCanInterfaces.h"
#include "platform/fakes/FakeCounter.h"
#include "platform/fakes/FakeSerialDevices.h"
#include "tests/support/CanFrames.h"
#include "tests/support/NamedRows.h"
#include "tests/support/PtyPair.h"
#include "tests/support/StandInDevices.h"
#include "tests/support/TempDataDirectory.h"

namespace dashvell {
namespace {

namespace fs = std::filesystem;
using Page = CConnectionDlg::Page;

// "DATA" at the start of a path in a table: the test's data folder.
std::string Expand(const testing::TempDataDirectory& data, std::string text) {
  if (text.starts_with("DATA")) text.replace(0, 4, data.path().string());
  return text;
}

// A data folder of the test's own with stand-in serial devices (ttyUSB7 is
// there but not listed), a candump log, the CAN interfaces of a machine with
// a PEAK adapter, SocketCAN's can0 up and can1 and vcan0 down, and Qt's
// virtual bus; and the dialog on both lists.
class ConnectionDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(data_ / "dev");
    size_t device = 0;
    for (const char* name : {"ttyUSB0", "ttyACM0", "ttyUSB7"})
      testing::MakeStandInDevice(data_ / "dev" / name, device++);
    std::ofstream(data_ / "truck.log") << "(1.000000) can0 0CF00400#FFFFFFE02EFFFFFF\n";
    devices_->devices = {
        {Path("DATA/dev/ttyUSB0"), "FT232R USB UART", "FTDI", "A1B2", 0x0403, 0x6001, ""},
        {Path("DATA/dev/ttyACM0"), "CANable", "", "", std::nullopt, std::nullopt, ""},
    };
    interfaces_->found = {
        {"peakcan", "socketcan", "virtualcan"},
        {
            {"peakcan", "usb0", "PCAN-USB", false, std::nullopt},
            {"socketcan", "can0", "", false, InterfaceState::kUp},
            {"socketcan", "can1", "", false, InterfaceState::kDown},
            {"socketcan", "vcan0", "", true, InterfaceState::kDown},
            {"virtualcan", "can0", "Qt Virtual CAN bus", true, std::nullopt},
        },
        {"tinycan: Cannot load library mhstcan"},
    };
  }

  std::string Path(const char* text) const { return Expand(data_, text); }
  CConnectionDlg& Dialog() {
    if (!dlg_) {
      CConnectionDlg::Sources sources{devices_, interfaces_, [this] { return current_; },
                                      [this](QWidget*, const QString&) { return chosenFile_; }};
      dlg_ = std::make_unique<CConnectionDlg>(nullptr, std::move(sources));
    }
    return *dlg_;
  }
  // Opens the dialog on `choice`, as the window does before each run.
  CConnectionDlg& Open(const ConnectionChoice& choice) {
    Dialog().choice = choice;
    Dialog().OnInitDialog();
    return Dialog();
  }
  static QTreeWidgetItem* Row(QTreeWidget* table, const QString& first) {
    const QList<QTreeWidgetItem*> rows = table->findItems(first, Qt::MatchExactly, 0);
    return rows.isEmpty() ? nullptr : rows.front();
  }
  static QStringList Texts(const QTreeWidgetItem* row) {
    QStringList texts;
    for (int c = 0; row && c < row->columnCount(); ++c) texts << row->text(c);
    return texts;
  }

  testing::TempDataDirectory data_{"connection-dialog"};
  std::shared_ptr<FakeSerialDevices> devices_ = std::make_shared<FakeSerialDevices>();
  std::shared_ptr<FakeCanInterfaces> interfaces_ = std::make_shared<FakeCanInterfaces>();
  const CanLink* current_ = nullptr;
  QString chosenFile_;
  std::unique_ptr<CConnectionDlg> dlg_;
};

// What a CAN choice should hold, written out.
struct CanExpected {
  BusKind kind;
  const char* address;  // DATA: the test's data folder
  const char* bitrate;  // slcan's rate by name (250k unless given)
  bool autoBitrate;
  bool allowRequests;
};

void ExpectChoice(const testing::TempDataDirectory& data, const ConnectionChoice& got,
                  const std::optional<CanExpected>& can, const char* port) {
  EXPECT_EQ(got.port, port);
  ASSERT_EQ(got.can.has_value(), can.has_value());
  if (!can) return;
  EXPECT_EQ(got.can->bus.kind, can->kind);
  EXPECT_EQ(got.can->bus.address, Expand(data, can->address));
  EXPECT_STREQ(got.can->bus.bitrate.name, can->bitrate);
  EXPECT_EQ(got.can->autoBitrate, can->autoBitrate);
  EXPECT_EQ(got.can->allowRequests, can->allowRequests);
  EXPECT_EQ(got.can->bus.listenOnly, !can->allowRequests) << "listen-only unless allowed";
}

// What the user does in the dialog, opened on the gateway's COM2; `path`
// expands "DATA" to the test's data folder.
using Act = std::function<void(CConnectionDlg& d, const std::function<QString(const char*)>& path,
                               QString& chosenFile)>;

struct ChoiceRow : NamedRow {
  Act act;
  std::optional<CanExpected> can;
  const char* port;
};

void Pick(CConnectionDlg& d, Page page) {
  d.pageButton(page)->click();
}

void ChooseInterface(CConnectionDlg& d, const char* address) {
  Pick(d, Page::kCan);
  QTreeWidget* table = d.canPage().table();
  const QList<QTreeWidgetItem*> rows = table->findItems(address, Qt::MatchExactly, 0);
  ASSERT_FALSE(rows.isEmpty()) << address;
  table->setCurrentItem(rows.front());
}

void ChooseSlcan(CConnectionDlg& d, const QString& device, const char* rate) {
  Pick(d, Page::kSlcan);
  d.slcanPage().box()->setText(device);
  d.slcanPage().bitrate()->setCurrentText(QString::fromLatin1(rate));
}

void ChooseLog(CConnectionDlg& d, const QString& file) {
  Pick(d, Page::kCandump);
  d.candumpPage().box()->setText(file);
}

constexpr CanExpected kCan0{BusKind::kQtCanBus, "can0", "250k", true, false};
constexpr CanExpected kTruckLog{BusKind::kCandump, "DATA/truck.log", "250k", true, false};

const ChoiceRow kChoices[] = {
    {"GatewayPortPicked",
     [](CConnectionDlg& d, auto&, QString&) { d.gateway().combo()->setCurrentIndex(2); },
     std::nullopt, "COM3"},
    // The port panel's binding, as in the port dialog.
    {"GatewayDeviceTypedIsBound",
     [](CConnectionDlg& d, auto& path, QString&) {
       d.gateway().combo()->setEditText(path("DATA/dev/ttyACM0"));
     },
     std::nullopt, "COM1"},
    {"SocketCanRowChosen", [](CConnectionDlg& d, auto&, QString&) { ChooseInterface(d, "can0"); },
     kCan0, "COM2"},
    {"OtherPluginsRowNamesItsPlugin",
     [](CConnectionDlg& d, auto&, QString&) { ChooseInterface(d, "virtualcan:can0"); },
     CanExpected{BusKind::kQtCanBus, "virtualcan:can0", "250k", true, false}, "COM2"},
    {"InterfaceTyped",
     [](CConnectionDlg& d, auto&, QString&) {
       Pick(d, Page::kCan);
       d.canPage().box()->setText("  peakcan:usb1 ");
     },
     CanExpected{BusKind::kQtCanBus, "peakcan:usb1", "250k", true, false}, "COM2"},
    {"InterfaceWithRequestsAllowed",
     [](CConnectionDlg& d, auto&, QString&) {
       ChooseInterface(d, "can0");
       d.allowRequests()->click();
     },
     CanExpected{BusKind::kQtCanBus, "can0", "250k", true, true}, "COM2"},
    {"SlcanRowChosenAutoRate",
     [](CConnectionDlg& d, auto&, QString&) {
       Pick(d, Page::kSlcan);
       QTreeWidget* table = d.slcanPage().deviceTable();
       table->setCurrentItem(table->topLevelItem(1));
     },
     CanExpected{BusKind::kSlcan, "DATA/dev/ttyACM0", "250k", true, false}, "COM2"},
    {"SlcanTypedAt500k",
     [](CConnectionDlg& d, auto& path, QString&) {
       ChooseSlcan(d, path("DATA/dev/ttyUSB7"), "500k");
     },
     CanExpected{BusKind::kSlcan, "DATA/dev/ttyUSB7", "500k", false, false}, "COM2"},
    {"SlcanAt1MWithRequestsAllowed",
     [](CConnectionDlg& d, auto& path, QString&) {
       ChooseSlcan(d, path("DATA/dev/ttyUSB0"), "1M");
       d.allowRequests()->click();
     },
     CanExpected{BusKind::kSlcan, "DATA/dev/ttyUSB0", "1M", false, true}, "COM2"},
    {"CandumpTyped",
     [](CConnectionDlg& d, auto& path, QString&) { ChooseLog(d, path("DATA/truck.log")); },
     kTruckLog, "COM2"},
    {"CandumpFromTheFileChooser",
     [](CConnectionDlg& d, auto& path, QString& chosenFile) {
       Pick(d, Page::kCandump);
       chosenFile = path("DATA/truck.log");
       QTest::mouseClick(d.candumpPage().browse(), Qt::LeftButton);
     },
     kTruckLog, "COM2"},
    // Allowed on an adapter, then candump chosen: a log cannot send.
    {"CandumpNeverAllowsRequests",
     [](CConnectionDlg& d, auto& path, QString&) {
       ChooseInterface(d, "can0");
       d.allowRequests()->click();
       ChooseLog(d, path("DATA/truck.log"));
     },
     kTruckLog, "COM2"},
};

class ConnectionDialogChoice : public ConnectionDialog,
                               public ::testing::WithParamInterface<ChoiceRow> {};

TEST_P(ConnectionDialogChoice, OkGivesTheShownPagesChoice) {
  CConnectionDlg& d = Open({std::nullopt, "COM2"});
  GetParam().act(
      d, [this](const char* text) { return QString::fromStdString(Path(text)); }, chosenFile_);
  d.accept();
  EXPECT_EQ(d.result(), QDialog::Accepted) << d.canPage().note()->text().toStdString();
  ExpectChoice(data_, d.choice, GetParam().can, GetParam().port);
}

INSTANTIATE_TEST_SUITE_P(Pages, ConnectionDialogChoice, ::testing::ValuesIn(kChoices), RowName());

struct OpenRow : NamedRow {
  std::optional<CanExpected> current;  // none: the gateway on COM4
  Page page;
  const char* shown;  // what the page's box shows (DATA: the data folder)
  const char* rate;   // the slcan page's bit rate
  bool allowChecked;
  bool allowEnabled;
};

const OpenRow kOpens[] = {
    {"Gateway", std::nullopt, Page::kGateway, "COM4", "auto", false, false},
    {"SocketCanWithRequests", CanExpected{BusKind::kQtCanBus, "can1", "250k", true, true},
     Page::kCan, "can1", "auto", true, true},
    {"VirtualBusOnAPortOfItsOwn",
     CanExpected{BusKind::kQtCanBus, "virtualcan:tcp://127.0.0.1:4000/can0", "250k", true, false},
     Page::kCan, "virtualcan:tcp://127.0.0.1:4000/can0", "auto", false, true},
    {"SlcanAuto", CanExpected{BusKind::kSlcan, "DATA/dev/ttyACM0", "250k", true, false},
     Page::kSlcan, "DATA/dev/ttyACM0", "auto", false, true},
    {"Slcan500k", CanExpected{BusKind::kSlcan, "DATA/dev/ttyUSB0", "500k", false, true},
     Page::kSlcan, "DATA/dev/ttyUSB0", "500k", true, true},
    {"Candump", CanExpected{BusKind::kCandump, "DATA/truck.log", "250k", true, false},
     Page::kCandump, "DATA/truck.log", "auto", false, false},
};

class ConnectionDialogOpens : public ConnectionDialog,
                              public ::testing::WithParamInterface<OpenRow> {};

// The dialog opens on the source in use, and OK at once gives it back
// unchanged (the gateway's port kept beside a CAN source).
TEST_P(ConnectionDialogOpens, OnTheCurrentSourceAndOkKeepsIt) {
  const OpenRow& r = GetParam();
  ConnectionChoice given{std::nullopt, "COM4"};
  if (r.current) {
    CanChoice can;
    can.bus.kind = r.current->kind;
    can.bus.address = Path(r.current->address);
    can.bus.bitrate = *SlcanBitrateNamed(r.current->bitrate);
    can.autoBitrate = r.current->autoBitrate;
    can.allowRequests = r.current->allowRequests;
    can.bus.listenOnly = !can.allowRequests;
    given.can = can;
  }
  CConnectionDlg& d = Open(given);
  EXPECT_EQ(d.page(), r.page);
  EXPECT_TRUE(d.pageButton(r.page)->isChecked());
  const QString shown = QString::fromStdString(Path(r.shown));
  switch (r.page) {
    case Page::kGateway:
      EXPECT_EQ(d.gateway().combo()->currentText(), shown);
      break;
    case Page::kCan:
      EXPECT_EQ(d.canPage().box()->text(), shown);
      break;
    case Page::kSlcan:
      EXPECT_EQ(d.slcanPage().box()->text(), shown);
      break;
    case Page::kCandump:
      EXPECT_EQ(d.candumpPage().box()->text(), shown);
      break;
  }
  EXPECT_EQ(d.gateway().combo()->currentText(), "COM4") << "the gateway's port beside it";
  EXPECT_EQ(d.slcanPage().bitrate()->currentText(), r.rate);
  EXPECT_EQ(d.allowRequests()->isChecked(), r.allowChecked);
  EXPECT_EQ(d.allowRequests()->isEnabled(), r.allowEnabled);

  d.accept();
  EXPECT_EQ(d.result(), QDialog::Accepted);
  ExpectChoice(data_, d.choice, r.current, "COM4");
}

INSTANTIATE_TEST_SUITE_P(Sources, ConnectionDialogOpens, ::testing::ValuesIn(kOpens), RowName());

TEST_F(ConnectionDialog, CancelChangesNothingAndReopeningForgetsThePick) {
  CanChoice can;
  can.bus.kind = BusKind::kQtCanBus;
  can.bus.address = "can0";
  can.autoBitrate = true;
  CConnectionDlg& d = Open({can, "COM4"});
  Pick(d, Page::kSlcan);
  d.slcanPage().box()->setText(QString::fromStdString(Path("DATA/dev/ttyUSB0")));
  d.reject();
  EXPECT_EQ(d.result(), QDialog::Rejected);
  ASSERT_TRUE(d.choice.can);
  EXPECT_EQ(*d.choice.can, can);
  EXPECT_EQ(d.choice.port, "COM4");
  d.OnInitDialog();
  EXPECT_EQ(d.page(), Page::kCan);
  EXPECT_EQ(d.slcanPage().box()->text(), "");
}

TEST_F(ConnectionDialog, ListsEveryPluginsInterfacesWithTheirState) {
  CConnectionDlg& d = Open({std::nullopt, "COM1"});
  QTreeWidget* table = d.canPage().table();
  ASSERT_EQ(table->topLevelItemCount(), 5);
  EXPECT_EQ(Texts(table->topLevelItem(0)),
            (QStringList{"peakcan:usb0", "peakcan", "not reported", "PCAN-USB"}));
  EXPECT_EQ(Texts(table->topLevelItem(1)), (QStringList{"can0", "socketcan", "up", ""}));
  EXPECT_EQ(Texts(table->topLevelItem(2)), (QStringList{"can1", "socketcan", "down", ""}));
  EXPECT_EQ(Texts(table->topLevelItem(4)),
            (QStringList{"virtualcan:can0", "virtualcan", "not reported", "Qt Virtual CAN bus"}));
  EXPECT_EQ(table->topLevelItem(2)->toolTip(2),
            "Bring it up: sudo ip link set can1 up type can bitrate 250000");
  EXPECT_EQ(d.canPage().unavailable()->text(), "Not available here: tinycan.");
  EXPECT_TRUE(d.canPage().unavailable()->toolTip().contains("Cannot load library mhstcan"));
}

struct StateRow : NamedRow {
  const char* address;
  const char* says;     // the note contains it
  const char* saysNot;  // nor this; empty: nothing to rule out
};

class InterfaceNote : public ConnectionDialog, public ::testing::WithParamInterface<StateRow> {};

// Typed or picked, an interface's note says how it stands; one that is down
// gets the exact command that brings it up, never a request for root.
TEST_P(InterfaceNote, SaysHowTheInterfaceStands) {
  CConnectionDlg& d = Open({std::nullopt, "COM1"});
  Pick(d, Page::kCan);
  d.canPage().box()->setText(GetParam().address);
  const QString note = d.canPage().note()->text();
  EXPECT_TRUE(note.contains(GetParam().says)) << note.toStdString();
  if (*GetParam().saysNot) {
    EXPECT_FALSE(note.contains(GetParam().saysNot)) << note.toStdString();
  }
}

INSTANTIATE_TEST_SUITE_P(
    States, InterfaceNote,
    ::testing::Values(StateRow{"Down", "can1", "sudo ip link set can1 up type can bitrate 250000",
                               ""},
                      // vcan has no bit rate to set.
                      StateRow{"VirtualDown", "vcan0", "sudo ip link set vcan0 up", "bitrate"},
                      StateRow{"Up", "can0", "can0 is up.", "sudo"},
                      StateRow{"NotThere", "can7", "There is no CAN interface can7", "sudo"},
                      StateRow{"OtherPlugin", "virtualcan:can0", "Qt Virtual CAN bus", "sudo"}),
    RowName());

struct RefusedRow : NamedRow {
  Page page;
  const char* typed;  // into the page's box (DATA: the data folder)
  const char* says;
};

class ConnectionDialogRefuses : public ConnectionDialog,
                                public ::testing::WithParamInterface<RefusedRow> {};

// Nothing to open: the dialog stays open, the page's note says why, and the
// choice is as it was.
TEST_P(ConnectionDialogRefuses, StaysOpenAndSaysWhy) {
  const RefusedRow& r = GetParam();
  CConnectionDlg& d = Open({std::nullopt, "COM2"});
  d.show();
  Pick(d, r.page);
  const QString typed = QString::fromStdString(Path(r.typed));
  QLabel* note = nullptr;
  switch (r.page) {
    case Page::kGateway:
      d.gateway().combo()->setEditText(typed);
      note = d.gateway().note();
      break;
    case Page::kCan:
      d.canPage().box()->setText(typed);
      note = d.canPage().note();
      break;
    case Page::kSlcan:
      d.slcanPage().box()->setText(typed);
      note = d.slcanPage().note();
      break;
    case Page::kCandump:
      d.candumpPage().box()->setText(typed);
      note = d.candumpPage().note();
      break;
  }
  d.accept();
  EXPECT_TRUE(d.isVisible());
  EXPECT_TRUE(note->text().contains(r.says)) << note->text().toStdString();
  EXPECT_FALSE(d.choice.can);
  EXPECT_EQ(d.choice.port, "COM2");
  // The note holds the refusal while the lists are read again.
  interfaces_->found.interfaces.push_back({"socketcan", "can2", "", false, InterfaceState::kUp});
  d.canPage().Refresh();
  EXPECT_TRUE(note->text().contains(r.says)) << note->text().toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Choices, ConnectionDialogRefuses,
    ::testing::Values(
        RefusedRow{"NoInterface", Page::kCan, " ", "Choose a CAN interface"},
        RefusedRow{"UnknownPlugin", Page::kCan, "nosuch:can0",
                   "no plugin \"nosuch\" here; it has peakcan, socketcan, virtualcan"},
        RefusedRow{"NoAdapter", Page::kSlcan, "", "Choose the slcan adapter"},
        RefusedRow{"AdapterNotThere", Page::kSlcan, "DATA/dev/ttyUSB5", "does not exist"},
        RefusedRow{"AdapterNoDevice", Page::kSlcan, "DATA/truck.log", "is not a serial device"},
        RefusedRow{"NoLog", Page::kCandump, "", "Choose a candump log"},
        RefusedRow{"StandardInput", Page::kCandump, "-", "Standard input is for the command line"},
        RefusedRow{"LogNotThere", Page::kCandump, "DATA/none.log", "does not exist"},
        RefusedRow{"LogAFolder", Page::kCandump, "DATA/dev", "is a folder"},
        RefusedRow{"GatewayDeviceNoDevice", Page::kGateway, "/etc/passwd", "not a serial device"}),
    RowName());

// Off unless the user allows them, and only where something could be sent:
// the CAN interfaces and slcan adapters, not a candump log, nor the
// gateway, which asks for engine hours itself.
TEST_F(ConnectionDialog, AllowRequestsIsOffByDefaultAndOnlyForAdapters) {
  CConnectionDlg& d = Open({std::nullopt, "COM1"});
  QCheckBox* allow = d.allowRequests();
  EXPECT_FALSE(allow->isEnabled()) << "the gateway";
  Pick(d, Page::kCan);
  EXPECT_TRUE(allow->isEnabled());
  EXPECT_FALSE(allow->isChecked()) << "off by default";
  allow->click();
  Pick(d, Page::kSlcan);
  EXPECT_TRUE(allow->isEnabled());
  EXPECT_TRUE(allow->isChecked()) << "the user's choice holds for every adapter";
  Pick(d, Page::kCandump);
  EXPECT_FALSE(allow->isEnabled());
  EXPECT_FALSE(allow->isChecked());
  EXPECT_FALSE(allow->toolTip().isEmpty());
  Pick(d, Page::kCan);
  EXPECT_TRUE(allow->isChecked());
  // And what it means, in plain words beside it.
  const QLabel* said = nullptr;
  for (const QLabel* label : d.findChildren<QLabel*>())
    if (label->text().contains("claims a J1939 address")) said = label;
  ASSERT_TRUE(said);
  EXPECT_TRUE(said->text().contains("engine for its hours"));
  EXPECT_TRUE(said->text().contains("nothing is ever sent on the bus"));
}

// The keyboard alone: the arrows choose the page from its button, Tab goes
// through the page's controls to Allow requests, Return is OK.
TEST_F(ConnectionDialog, KeyboardAlone) {
  CConnectionDlg& d = Open({std::nullopt, "COM1"});
  d.show();
  d.activateWindow();
  ASSERT_TRUE(QTest::qWaitFor([&] { return d.isActiveWindow(); }));
  const auto key = [](Qt::Key k) { QTest::keyClick(QApplication::focusWidget(), k); };
  ASSERT_EQ(QApplication::focusWidget(), d.pageButton(Page::kGateway));
  key(Qt::Key_Right);
  EXPECT_EQ(d.page(), Page::kCan);
  key(Qt::Key_Tab);
  ASSERT_EQ(QApplication::focusWidget(), d.canPage().table());
  key(Qt::Key_Down);  // the first row, then the next
  key(Qt::Key_Down);
  EXPECT_EQ(d.canPage().box()->text(), "can0");
  key(Qt::Key_Tab);
  ASSERT_EQ(QApplication::focusWidget(), d.canPage().box());
  key(Qt::Key_Tab);
  ASSERT_EQ(QApplication::focusWidget(), d.allowRequests());
  key(Qt::Key_Space);
  key(Qt::Key_Return);
  EXPECT_FALSE(d.isVisible());
  EXPECT_EQ(d.result(), QDialog::Accepted);
  ExpectChoice(data_, d.choice, CanExpected{BusKind::kQtCanBus, "can0", "250k", true, true},
               "COM1");
}

TEST_F(ConnectionDialog, APagesListIsReadAgainOnlyWhileItShows) {
  CConnectionDlg& d = Open({std::nullopt, "COM1"});
  d.show();
  const int readsOnGateway = interfaces_->reads;
  interfaces_->found.interfaces.push_back({"socketcan", "can2", "", false, InterfaceState::kUp});
  QTest::qWait(int(1.5 * kListRefreshMs));
  EXPECT_EQ(interfaces_->reads, readsOnGateway) << "not read behind the gateway's page";
  Pick(d, Page::kCan);
  EXPECT_TRUE(Row(d.canPage().table(), "can2")) << "read as the page shows";
  interfaces_->found.interfaces[2].state = InterfaceState::kUp;
  EXPECT_TRUE(
      QTest::qWaitFor([&] { return Texts(Row(d.canPage().table(), "can1")).value(2) == "up"; },
                      3 * kListRefreshMs));

  // The slcan page lists the same devices as the gateway's.
  Pick(d, Page::kSlcan);
  devices_->devices.pop_back();
  EXPECT_TRUE(QTest::qWaitFor([&] { return d.slcanPage().deviceTable()->topLevelItemCount() == 1; },
                              3 * kListRefreshMs));
  EXPECT_EQ(d.slcanPage().deviceTable()->topLevelItem(0)->text(0),
            QString::fromStdString(Path("DATA/dev/ttyUSB0")));
  d.hide();
  const int reads = devices_->reads + interfaces_->reads;
  QTest::qWait(int(1.5 * kListRefreshMs));
  EXPECT_EQ(devices_->reads + interfaces_->reads, reads) << "not read while hidden";
}

// The slcan adapter in use, with bit rate auto, on a pty: the page says that
// auto is still listening, and then the rate that gave frames.
TEST_F(ConnectionDialog, SaysWhichBitRateAutoFoundOnTheAdapterInUse) {
  testing::PtyPair adapter(data_ / "dev" / "ttyACM9");
  ASSERT_TRUE(adapter.ok()) << adapter.error();
  VehicleState state;
  FrameDispatch dispatch(state);
  FakeCounter counter;
  CanChoice choice;
  choice.bus.kind = BusKind::kSlcan;
  choice.bus.address = adapter.device();
  choice.bus.listenOnly = true;
  choice.autoBitrate = true;
  CanLink link(choice, dispatch, counter, 1);
  link.Open();
  current_ = &link;

  CConnectionDlg& d = Open({choice, "COM1"});
  d.show();
  QLabel* found = d.slcanPage().found();
  EXPECT_TRUE(found->isVisible());
  EXPECT_TRUE(found->text().contains("auto has not found the bit rate yet"))
      << found->text().toStdString();
  EXPECT_EQ(d.slcanPage().bitrate()->currentText(), "auto");

  // EEC1 frames until auto takes the rate it listens at as the bus's.
  const CanFrame eec1 =
      testing::FrameOf(0x0CF00400, {0xFF, 0xFF, 0xFF, 0xE0, 0x2E, 0xFF, 0xFF, 0xFF});
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return adapter.Write(SlcanFrameLine(eec1)) && link.FoundBitrate().has_value(); },
      10000));
  const QString rate = QString::fromLatin1(link.FoundBitrate()->name);
  EXPECT_TRUE(QTest::qWaitFor([&] { return found->text().contains("auto found " + rate); },
                              3 * kListRefreshMs))
      << found->text().toStdString();
  EXPECT_TRUE(found->text().contains(QString::fromStdString(adapter.device())));

  // Not for an adapter at a given rate.
  current_ = nullptr;
  d.slcanPage().Refresh();
  EXPECT_FALSE(found->isVisible());
}

}  // namespace
}  // namespace dashvell
