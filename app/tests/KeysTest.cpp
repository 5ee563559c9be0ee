// The keyboard on the real window, as an operator uses it: Enter on each kind
// of focused control, Escape and the close box; and the connection dialog's
// gateway page (the port dialog's panel) run from Change by its own buttons
// and keys with typed text. Only EXIT, the close box, the window menu's Close
// and Escape end the run.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <functional>
#include <string>

#include "app/CDashDlg.h"
#include "tests/support/IsolatedServices.h"
#include "tests/support/NamedRows.h"
#include "tests/support/TempDataDirectory.h"

namespace dashvell {
namespace {

// How the operator puts the focus on a control: with Tab from wherever it is
// (the window opens with it on Reset), or with a click, the only way to the
// radio buttons, which are no tab stops.
enum class Reach { Tab, Click };

// Presses Tab until `target` has the focus; false when a round of the whole
// chain never reaches it.
bool TabTo(QWidget* target) {
  for (int i = 0; i < 100 && QApplication::focusWidget() != target; ++i)
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  return QApplication::focusWidget() == target;
}

bool Reached(QWidget* target, Reach how) {
  if (how == Reach::Tab) return TabTo(target);
  QTest::mouseClick(target, Qt::LeftButton);
  return QApplication::focusWidget() == target;
}

// The window shown and opened as the program runs it, active, the focus on
// its first tab stop.
class Keys : public ::testing::Test {
 protected:
  void SetUp() override {
    dlg_ = std::make_unique<CDashDlg>(services_.Make());
    dlg_->OnInitDialog();
    dlg_->show();
    dlg_->activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([this] { return dlg_->isActiveWindow(); }));
  }

  QWidget* Item(int id) const { return dlg_->item(id); }

  testing::TempDataDirectory dir_{"keys"};
  testing::IsolatedServices services_;
  std::unique_ptr<CDashDlg> dlg_;
};

struct KeyCase : NamedRow {
  int focusId;
  Reach reach;
  Qt::Key key;
  bool endsRun;
  int result;  // when it ends
  // What else the key did (or did not do) to the state.
  std::function<void(CDashDlg&)> check;
};

class KeyOnControl : public Keys, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(KeyOnControl, EndsTheRunOnlyAsTheWaysToEndDo) {
  const KeyCase& c = GetParam();
  ASSERT_TRUE(Reached(Item(c.focusId), c.reach)) << "could not put the focus on " << c.focusId;
  QTest::keyClick(QApplication::focusWidget(), c.key);
  QApplication::processEvents();

  EXPECT_EQ(dlg_->isVisible(), !c.endsRun);
  if (c.endsRun) {
    EXPECT_EQ(dlg_->result(), c.result);
  }
  if (c.check) c.check(*dlg_);
}

void NothingChanged(CDashDlg& d) {
  EXPECT_EQ(d.state().selfTest, 0);
  EXPECT_EQ(d.state().tripResetRequest, 0);
  EXPECT_EQ(d.state().portOpen, 1);
  EXPECT_EQ(d.state().portName, "COM1");
}

const KeyCase kKeys[] = {
    // Clicking CAN and pressing Enter must not lose the choice.
    {"EnterOnCanRadio", 1044, Reach::Click, Qt::Key_Return, false, 0,
     [](CDashDlg& d) {
       EXPECT_EQ(d.state().voltFromCan, 1);
       EXPECT_EQ(d.state().settingsDirty, 1);
       NothingChanged(d);
     }},
    {"KeypadEnterOnAdcRadio", 1045, Reach::Click, Qt::Key_Enter, false, 0,
     [](CDashDlg& d) {
       EXPECT_EQ(d.state().voltFromCan, 0);
       NothingChanged(d);
     }},
    {"EnterOnThePortBox", 1025, Reach::Tab, Qt::Key_Return, false, 0, NothingChanged},
    // A check box drawn as a button: Space switches it, Enter does not.
    {"EnterOnSelfTest", 1010, Reach::Tab, Qt::Key_Return, false, 0,
     [](CDashDlg& d) {
       EXPECT_FALSE(qobject_cast<QPushButton*>(d.item(1010))->isChecked());
       NothingChanged(d);
     }},
    {"EnterOnAGauge", 1004, Reach::Tab, Qt::Key_Return, false, 0, NothingChanged},
    {"EnterOnADisplay", 1011, Reach::Tab, Qt::Key_Enter, false, 0, NothingChanged},
    {"EnterOnAnOdometer", 1019, Reach::Tab, Qt::Key_Return, false, 0, NothingChanged},
    {"EnterOnALamp", 1031, Reach::Tab, Qt::Key_Return, false, 0, NothingChanged},
    // Enter on a focused push button presses that button.
    {"EnterOnReset", 1023, Reach::Tab, Qt::Key_Return, false, 0,
     [](CDashDlg& d) { EXPECT_EQ(d.state().tripResetRequest, 1); }},
    {"EnterOnDisconnect", 1043, Reach::Tab, Qt::Key_Return, false, 0,
     [](CDashDlg& d) {
       EXPECT_EQ(d.state().portOpen, 0);
       EXPECT_TRUE(d.item(1042)->isEnabled());
     }},
    {"EnterOnExit", 1003, Reach::Tab, Qt::Key_Return, true, QDialog::Accepted, nullptr},
    {"EscapeOnCanRadio", 1044, Reach::Click, Qt::Key_Escape, true, QDialog::Rejected, nullptr},
    {"EscapeOnThePortBox", 1025, Reach::Tab, Qt::Key_Escape, true, QDialog::Rejected, nullptr},
    {"EscapeOnAGauge", 1005, Reach::Tab, Qt::Key_Escape, true, QDialog::Rejected, nullptr},
};

INSTANTIATE_TEST_SUITE_P(Keyboard, KeyOnControl, ::testing::ValuesIn(kKeys), RowName());

TEST_F(Keys, TheCloseBoxEndsTheRunWithTheCancelResult) {
  ASSERT_TRUE(Reached(Item(1044), Reach::Click));
  EXPECT_TRUE(dlg_->close());
  EXPECT_FALSE(dlg_->isVisible());
  EXPECT_EQ(dlg_->result(), QDialog::Rejected);
}

// The connection dialog, opened from Change on the real window on the
// gateway's page and driven as the operator drives it: Tab to the port box
// (which selects its text), type, then Return, or a click on OK or Cancel.
enum class Finish { Return, ClickOk, ClickCancel, Escape };

struct PortCase : NamedRow {
  const char* typed;
  Finish finish;
  bool accepted;
  const char* portName;  // afterwards
  int16_t portNumber;    // the port then opened; 0: none reopened
};

const PortCase kPortCases[] = {
    // Typed texts are returned exactly as typed: no completion to COM1 or
    // coM1, and no item picked that matches but for case. Which port such a
    // name opens is the link's rule: any name but COM1 to COM30 opens port 1.
    {"ComReturn", "COM", Finish::Return, true, "COM", 1},
    {"CoReturn", "co", Finish::Return, true, "co", 1},
    {"LowerCaseCom5Return", "com5", Finish::Return, true, "com5", 1},
    // A device path is no port name: it is bound to the first free COM
    // number, and that number is the answer. Only a character device is
    // bound, and /dev/null is one on every machine.
    {"DevicePathReturn", "/dev/null", Finish::Return, true, "COM1", 1},
    {"Com12Return", "COM12", Finish::Return, true, "COM12", 12},
    {"Com31ClickOk", "COM31", Finish::ClickOk, true, "COM31", 1},
    {"Com5ClickOk", "COM5", Finish::ClickOk, true, "COM5", 5},
    {"Com7ClickCancel", "COM7", Finish::ClickCancel, false, "COM1", 0},
    {"Com7Escape", "COM7", Finish::Escape, false, "COM1", 0},
};

class PortDialogFromChange : public Keys, public ::testing::WithParamInterface<PortCase> {};

QPushButton* Captioned(QWidget& dialog, const char* caption) {
  for (QPushButton* b : dialog.findChildren<QPushButton*>())
    if (b->text() == QLatin1String(caption)) return b;
  return nullptr;
}

// What the driver saw inside the dialog.
struct Seen {
  bool opened = false;
  bool focusOnGateway = false;  // as it opened
  std::string typedShows;       // the field after typing, before finishing
  bool closedAtOnce = false;
};

Seen DrivePortDialog(CDashDlg& dlg, const PortCase& c) {
  Seen seen;
  if (!dlg.connectionDialog()) return seen;
  CConnectionDlg& port = *dlg.connectionDialog();
  if (QApplication::activeModalWidget() != &port) return seen;
  seen.opened = true;
  if (!QTest::qWaitFor([&] { return port.isActiveWindow(); })) return seen;
  // The gateway's button has the focus as the dialog opens; the port box is
  // the page's first tab stop after it.
  seen.focusOnGateway =
      QApplication::focusWidget() == port.pageButton(CConnectionDlg::Page::kGateway);
  if (!TabTo(port.gateway().combo())) return seen;
  QTest::keyClicks(QApplication::focusWidget(), QString::fromLatin1(c.typed));
  seen.typedShows = port.gateway().combo()->currentText().toStdString();
  switch (c.finish) {
    case Finish::Return:
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
      break;
    case Finish::Escape:
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
      break;
    case Finish::ClickOk:
      QTest::mouseClick(Captioned(port, "OK"), Qt::LeftButton);
      break;
    case Finish::ClickCancel:
      QTest::mouseClick(Captioned(port, "Cancel"), Qt::LeftButton);
      break;
  }
  seen.closedAtOnce = !port.isVisible();
  if (port.isVisible()) port.reject();  // never leave the test hanging in it
  return seen;
}

TEST_P(PortDialogFromChange, ReturnsExactlyWhatWasTyped) {
  const PortCase& c = GetParam();
  RecordingControl& serial = *services_.serial;
  serial.ClearLog();
  dlg_->state().settingsDirty = 0;
  Seen seen;
  QTimer::singleShot(0, dlg_.get(), [&] { seen = DrivePortDialog(*dlg_, c); });
  QTest::mouseClick(Item(1024), Qt::LeftButton);

  ASSERT_TRUE(seen.opened) << "Change opened no connection dialog";
  EXPECT_TRUE(seen.focusOnGateway);
  EXPECT_EQ(seen.typedShows, c.typed);
  EXPECT_TRUE(seen.closedAtOnce);
  EXPECT_TRUE(dlg_->isVisible());
  EXPECT_EQ(dlg_->state().portName, c.portName);
  EXPECT_EQ(dlg_->state().settingsDirty, c.accepted ? 1 : 0);
  if (c.typed[0] == '/') {
    EXPECT_TRUE(std::filesystem::is_symlink(dir_ / "ports" / c.portName));
  }
  const auto numbers = serial.Puts(CMSComm::kPortNumber);
  if (c.portNumber == 0) {
    EXPECT_TRUE(numbers.empty());
  } else {
    ASSERT_EQ(numbers.size(), 1u);
    EXPECT_EQ(numbers[0].value, Variant::I2(c.portNumber));
  }
}

INSTANTIATE_TEST_SUITE_P(Typed, PortDialogFromChange, ::testing::ValuesIn(kPortCases), RowName());

// Enter on the focused Change button opens the dialog, like a click.
TEST_F(Keys, EnterOnChangeOpensTheConnectionDialog) {
  const PortCase cancel{"Cancel", "COM3", Finish::ClickCancel, false, "COM1", 0};
  Seen seen;
  QTimer::singleShot(0, dlg_.get(), [&] { seen = DrivePortDialog(*dlg_, cancel); });
  ASSERT_TRUE(TabTo(Item(1024)));
  QTest::keyClick(Item(1024), Qt::Key_Return);
  EXPECT_TRUE(seen.opened);
  EXPECT_TRUE(dlg_->isVisible());
  EXPECT_EQ(dlg_->state().portName, "COM1");
}

}  // namespace
}  // namespace dashvell
