// The Change Serial Port dialog: its exchange with the combo box; the serial
// devices present and what each COM number stands for, from a fake device
// list; binding a chosen or typed device to a COM number in the data folder,
// and refusing a typed path that is no serial device.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>

#include "app/CPortDlg.h"
#include "platform/fakes/FakeSerialDevices.h"
#include "tests/support/NamedRows.h"
#include "tests/support/StandInDevices.h"
#include "tests/support/TempDataDirectory.h"

namespace dashvell {
namespace {

struct SelectCase : NamedRow {
  const char* selectedPort;
  int expectedIndex;  // -1: no item selected
  const char* shownText;
};

const SelectCase kSelectCases[] = {
    {"Com2NotCom20", "COM2", 1, "COM2"},
    {"Com1NotCom10", "COM1", 0, "COM1"},
    {"Com3NotCom30", "COM3", 2, "COM3"},
    {"Com30", "COM30", 29, "COM30"},
    {"LowerCaseSelectsItem", "com5", 4, "COM5"},
    {"NotInListShownAsItIs", "COM31", -1, "COM31"},
    {"OtherTextShownAsItIs", "ttyUSB0", -1, "ttyUSB0"},
    // Every item begins with the empty text: the first, the port an empty
    // name opens anyway.
    {"EmptySelectsFirst", "", 0, "COM1"},
};

class PortDialogSelect : public ::testing::TestWithParam<SelectCase> {};

TEST_P(PortDialogSelect, TowardsControl) {
  const SelectCase& c = GetParam();
  CPortDlg dlg;
  dlg.selectedPort = c.selectedPort;
  dlg.OnInitDialog();
  EXPECT_EQ(dlg.combo()->currentIndex(), c.expectedIndex);
  EXPECT_EQ(dlg.combo()->currentText(), QString::fromLatin1(c.shownText));
  EXPECT_EQ(dlg.combo()->count(), 30);
}

INSTANTIATE_TEST_SUITE_P(Ports, PortDialogSelect, ::testing::ValuesIn(kSelectCases), RowName());

TEST(PortDialog, ListInOrderNotSorted) {
  CPortDlg dlg;
  ASSERT_EQ(dlg.combo()->count(), 30);
  for (int i = 0; i < 30; ++i)
    EXPECT_EQ(dlg.combo()->itemText(i), QStringLiteral("COM%1").arg(i + 1));
}

struct TypedCase : NamedRow {
  const char* typed;
};
const TypedCase kTyped[] = {{"NotInList", "COM31"}, {"LowerCase", "com5"}, {"Empty", ""}};

class PortDialogTyped : public ::testing::TestWithParam<TypedCase> {};

TEST_P(PortDialogTyped, OkReturnsFieldExactly) {
  CPortDlg dlg;
  dlg.selectedPort = "COM2";
  dlg.OnInitDialog();
  dlg.combo()->lineEdit()->setText(QString::fromLatin1(GetParam().typed));
  dlg.accept();
  EXPECT_EQ(dlg.result(), QDialog::Accepted);
  EXPECT_EQ(dlg.selectedPort, GetParam().typed);
}

INSTANTIATE_TEST_SUITE_P(Texts, PortDialogTyped, ::testing::ValuesIn(kTyped), RowName());

TEST(PortDialog, CancelKeepsSelectedPortAndReopenForgetsPick) {
  CPortDlg dlg;
  dlg.selectedPort = "COM4";
  dlg.OnInitDialog();
  dlg.combo()->setCurrentIndex(9);
  dlg.reject();
  EXPECT_EQ(dlg.result(), QDialog::Rejected);
  EXPECT_EQ(dlg.selectedPort, "COM4");
  // The same object serves the next run: it shows selectedPort again.
  dlg.OnInitDialog();
  EXPECT_EQ(dlg.combo()->currentText(), QStringLiteral("COM4"));
}

namespace fs = std::filesystem;

// A data folder of the test's own, a fake list whose devices are stand-ins
// in it (so whether each is present is the test's to say; ttyUSB7 is there
// but not listed) and the dialog on both.
class PortDialogDevices : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(data_ / "dev" / "by-id");
    size_t device = 0;
    for (const char* name : {"ttyUSB0", "ttyACM0", "ttyUSB7"})
      testing::MakeStandInDevice(Dev(name), device++);
    fs::create_symlink(Dev("ttyUSB0"), ById());
    fake_->devices = {
        {Dev("ttyUSB0").string(), "FT232R USB UART", "FTDI", "A1B2", 0x0403, 0x6001,
         ById().string()},
        {Dev("ttyACM0").string(), "CANable", "", "", std::nullopt, std::nullopt, ""},
    };
    dlg_.selectedPort = "COM1";
    dlg_.OnInitDialog();
    dlg_.RefreshDevices();
  }
  fs::path Dev(const char* name) const { return data_ / "dev" / name; }
  fs::path ById() const { return data_ / "dev" / "by-id" / "usb-FTDI_FT232R_A1B2-if00-port0"; }
  fs::path Link(int port) const { return data_ / "ports" / ("COM" + std::to_string(port)); }
  QStringList Row(QTreeWidget* table, int row) const {
    QStringList texts;
    QTreeWidgetItem* item = table->topLevelItem(row);
    for (int c = 0; item && c < table->columnCount(); ++c) texts << item->text(c);
    return texts;
  }
  void Choose(int row) {
    dlg_.deviceTable()->setCurrentItem(dlg_.deviceTable()->topLevelItem(row));
    QTest::mouseClick(dlg_.useButton(), Qt::LeftButton);
  }

  testing::TempDataDirectory data_{"port-dialog"};
  std::shared_ptr<FakeSerialDevices> fake_ = std::make_shared<FakeSerialDevices>();
  CPortDlg dlg_{nullptr, fake_};
};

TEST_F(PortDialogDevices, ListsEachDeviceWithWhatItSaysOfItself) {
  ASSERT_EQ(dlg_.deviceTable()->topLevelItemCount(), 2);
  EXPECT_EQ(Row(dlg_.deviceTable(), 0),
            (QStringList{QString::fromStdString(Dev("ttyUSB0").string()), "FT232R USB UART", "FTDI",
                         "A1B2", "0403:6001"}));
  EXPECT_EQ(Row(dlg_.deviceTable(), 1),
            (QStringList{QString::fromStdString(Dev("ttyACM0").string()), "CANable", "", "", ""}));
  EXPECT_FALSE(dlg_.useButton()->isEnabled()) << "nothing chosen yet";
  EXPECT_EQ(dlg_.combo()->count(), 30) << "the port list keeps its 30 items";
}

TEST_F(PortDialogDevices, TheComColumnSaysWhatEachPortStandsForNow) {
  fs::create_directories(data_ / "ports");
  fs::create_symlink(Dev("ttyACM0"), Link(2));
  fs::create_symlink(Dev("unplugged"), Link(3));
  dlg_.RefreshDevices();
  ASSERT_EQ(dlg_.portTable()->topLevelItemCount(), 30);
  const QString ttyS0 = fs::exists("/dev/ttyS0") ? "present" : "not there";
  EXPECT_EQ(Row(dlg_.portTable(), 0), (QStringList{"COM1", "/dev/ttyS0", ttyS0}));
  EXPECT_EQ(
      Row(dlg_.portTable(), 1),
      (QStringList{"COM2", QString::fromStdString(Dev("ttyACM0").string()), "present (bound)"}));
  EXPECT_EQ(Row(dlg_.portTable(), 2),
            (QStringList{"COM3", QString::fromStdString(Dev("unplugged").string()),
                         "not there (bound)"}));
  // A row of the column picks its port in the list.
  QTreeWidgetItem* com3 = dlg_.portTable()->topLevelItem(2);
  Q_EMIT dlg_.portTable()->itemClicked(com3, 0);
  EXPECT_EQ(dlg_.combo()->currentText(), QStringLiteral("COM3"));
}

TEST_F(PortDialogDevices, RefreshedWhileOpen) {
  dlg_.show();
  fake_->devices.pop_back();
  std::ofstream(Dev("ttyUSB1"));
  fake_->devices.push_back(
      {Dev("ttyUSB1").string(), "CP2102", "Silicon Labs", "0001", 0x10c4, 0xea60, ""});
  fs::create_directories(data_ / "ports");
  fs::create_symlink(Dev("ttyUSB1"), Link(5));
  EXPECT_TRUE(QTest::qWaitFor(
      [&] {
        return Row(dlg_.deviceTable(), 1).value(4) == "10c4:ea60" &&
               Row(dlg_.portTable(), 4).value(2) == "present (bound)";
      },
      3 * CPortDlg::kRefreshMs));
  dlg_.hide();
  const int reads = fake_->reads;
  QTest::qWait(2 * CPortDlg::kRefreshMs);
  EXPECT_EQ(fake_->reads, reads) << "not read while hidden";
}

TEST_F(PortDialogDevices, ChoosingADeviceBindsItByItsStableNameAndSelectsItsPort) {
  Choose(0);
  EXPECT_EQ(fs::read_symlink(Link(1)), ById()) << "the by-id name survives replugging";
  EXPECT_EQ(dlg_.combo()->currentText(), QStringLiteral("COM1"));
  EXPECT_TRUE(dlg_.note()->text().contains("COM1 now stands for"))
      << dlg_.note()->text().toStdString();

  Choose(1);  // no stable name: the device itself, on the next free port
  EXPECT_EQ(fs::read_symlink(Link(2)), Dev("ttyACM0"));
  EXPECT_EQ(dlg_.combo()->currentText(), QStringLiteral("COM2"));
  EXPECT_EQ(Row(dlg_.portTable(), 1).value(2), "present (bound)") << "the column follows";

  Choose(0);  // bound already: its own port again, no second link
  EXPECT_EQ(dlg_.combo()->currentText(), QStringLiteral("COM1"));
  EXPECT_FALSE(fs::exists(fs::symlink_status(Link(3))));

  dlg_.accept();
  EXPECT_EQ(dlg_.result(), QDialog::Accepted);
  EXPECT_EQ(dlg_.selectedPort, "COM1") << "the settings file keeps COM=1";
}

struct TypedPathCase : NamedRow {
  const char* typed;  // DATA: the test's data folder
  const char* target;
};

class PortDialogTypedPath : public PortDialogDevices,
                            public ::testing::WithParamInterface<TypedPathCase> {};

TEST_P(PortDialogTypedPath, IsBoundToTheFirstFreePortNotSavedAsAName) {
  fs::create_directories(data_ / "ports");
  fs::create_symlink(Dev("elsewhere"), Link(1));
  auto expand = [&](std::string text) {
    if (text.starts_with("DATA")) text.replace(0, 4, data_.path().string());
    return text;
  };
  dlg_.combo()->lineEdit()->setText(QString::fromStdString(expand(GetParam().typed)));
  dlg_.accept();
  EXPECT_EQ(dlg_.result(), QDialog::Accepted);
  EXPECT_EQ(dlg_.selectedPort, "COM2");
  EXPECT_EQ(fs::read_symlink(Link(2)), expand(GetParam().target));
}

INSTANTIATE_TEST_SUITE_P(
    Paths, PortDialogTypedPath,
    ::testing::Values(
        TypedPathCase{"ListedDeviceGetsItsStableName", "DATA/dev/ttyUSB0",
                      "DATA/dev/by-id/usb-FTDI_FT232R_A1B2-if00-port0"},
        TypedPathCase{"ListedDeviceWithoutOne", "DATA/dev/ttyACM0", "DATA/dev/ttyACM0"},
        TypedPathCase{"UnlistedDeviceAsTyped", "DATA/dev/ttyUSB7", "DATA/dev/ttyUSB7"}),
    RowName());

struct RefusedPathCase : NamedRow {
  const char* typed;   // DATA: the test's data folder
  const char* reason;  // what the note says
};

class PortDialogRefusedPath : public PortDialogDevices,
                              public ::testing::WithParamInterface<RefusedPathCase> {
 protected:
  // Each entry of ports/ and what it links to.
  std::map<std::string, std::string> PortsNow() const {
    std::map<std::string, std::string> entries;
    for (const fs::directory_entry& e : fs::directory_iterator(data_ / "ports")) {
      entries[e.path().filename().string()] =
          e.is_symlink() ? fs::read_symlink(e.path()).string() : "(no link)";
    }
    return entries;
  }
};

// Only a serial device is bound: a typed path that is none, or that is one of
// the COM ports' own links, binds nothing, and the dialog stays open and says
// why.
TEST_P(PortDialogRefusedPath, BindsNothingAndSaysWhy) {
  // COM2 stands for a device present that the list does not show.
  fs::create_directories(data_ / "ports");
  fs::create_symlink(Dev("ttyUSB7"), Link(2));
  const auto before = PortsNow();
  std::string typed = GetParam().typed;
  if (typed.starts_with("DATA")) typed.replace(0, 4, data_.path().string());
  dlg_.show();
  dlg_.combo()->lineEdit()->setText(QString::fromStdString(typed));
  dlg_.accept();
  EXPECT_TRUE(dlg_.isVisible());
  EXPECT_TRUE(dlg_.note()->text().contains(GetParam().reason)) << dlg_.note()->text().toStdString();
  EXPECT_EQ(PortsNow(), before);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, PortDialogRefusedPath,
    ::testing::Values(RefusedPathCase{"TheLinkOfAFreePort", "DATA/ports/COM1", "inside"},
                      RefusedPathCase{"TheLinkOfABoundPort", "DATA/ports/COM2", "inside"},
                      RefusedPathCase{"NoDevice", "/etc/passwd", "not a serial device"},
                      RefusedPathCase{"NothingThere", "DATA/dev/ttyUSB5", "does not exist"}),
    RowName());

TEST_F(PortDialogDevices, AnUnboundPathKeepsTheDialogOpenAndSaysWhy) {
  fs::create_directories(data_ / "ports");
  for (int n = 1; n <= 30; ++n) fs::create_symlink(Dev("ttyACM0"), Link(n));
  dlg_.show();
  dlg_.combo()->lineEdit()->setText(QString::fromStdString(Dev("ttyUSB7").string()));
  dlg_.accept();
  EXPECT_TRUE(dlg_.isVisible());
  EXPECT_TRUE(dlg_.note()->text().contains("COM1 to COM30")) << dlg_.note()->text().toStdString();
  dlg_.selectedPort = "COM4";
  dlg_.reject();
  EXPECT_EQ(dlg_.selectedPort, "COM4") << "Cancel still reads nothing";
}

}  // namespace
}  // namespace dashvell
