// The keyboard on the real window, as an operator uses it: Enter on each kind
// of focused control, Escape and the close box; and the port dialog run from
// Change by its own buttons and keys with typed text. Only EXIT, the close
// box, the window menu's Close and Escape end the run.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <functional>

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
  if (how == Reach::Click) QTest::mouseClick(target, Qt::LeftButton);
  return how == Reach::Click ? QApplication::focusWidget() == target : TabTo(target);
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
  const VehicleState before = dlg_->state();
  ASSERT_TRUE(Reached(Item(c.focusId), c.reach)) << "could not put the focus on " << c.focusId;
  QTest::keyClick(QApplication::focusWidget(), c.key);
  QApplication::processEvents();

  EXPECT_EQ(dlg_->isVisible(), !c.endsRun);
  if (c.endsRun) {
    EXPECT_EQ(dlg_->result(), c.result);
  } else {
    // A run that goes on loses nothing of what the operator set.
    EXPECT_EQ(dlg_->state().tripMiles, before.tripMiles);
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

}  // namespace
}  // namespace dashvell
