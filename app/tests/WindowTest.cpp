// The dashboard window offscreen, with a recording serial control, fake
// clocks and a box presenter that records instead of blocking.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontInfo>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>
#include <QTest>
#include <QTimer>
#include <filesystem>

#include "app/AppIcon.h"
#include "app/CDashDlg.h"
#include "app/CTroubleDlg.h"
#include "app/DashTemplate.h"
#include "app/DialogFont.h"
#include "app/tests/InstrumentReading.h"
#include "platform/fakes/RecordingControl.h"
#include "platform/instruments/LabelControl.h"
#include "tests/support/IsolatedServices.h"
#include "tests/support/NamedRows.h"
#include "tests/support/StateFields.h"
#include "tests/support/TempDataDirectory.h"

namespace dashvell {
namespace {

namespace fs = std::filesystem;

// Fixture giving each test a fresh dialog built from isolated services. The temporary data
// directory is declared first, so it is made before the services and the dialog and removed only
// after both are gone.
class Window : public ::testing::Test {
 protected:
  // Only the dialog is constructed here. Tests that need settings loaded, the port opened or menus
  // built call OnInitDialog themselves.
  void SetUp() override { dlg_ = std::make_unique<CDashDlg>(services_.Make()); }

  // Looks up a control by its id and casts it to the widget type the test expects. A widget of
  // another type comes back as nullptr rather than as a wrong pointer.
  template <typename T>
  T* Item(int id) {
    return qobject_cast<T*>(dlg_->item(id));
  }

  testing::TempDataDirectory dir_{"window"};
  testing::IsolatedServices services_;
  std::unique_ptr<CDashDlg> dlg_;
};

// Reads the tab order by walking the focus chain from item 1044. It counts only widgets that are
// registered controls and accept Tab focus, so panes, group boxes and painted parts are passed
// over.
TEST_F(Window, TabOrderIsTemplateOrder) {
  const std::vector<int> expected = {1023, 1030, 1029, 1034, 1027, 1026, 1022, 1021, 1004, 1019,
                                     1018, 1005, 1038, 1039, 1032, 1003, 1006, 1007, 1008, 1009,
                                     1010, 1011, 1012, 1013, 1014, 1015, 1016, 1017, 1025, 1024,
                                     1031, 1033, 1035, 1040, 1041, 1042, 1043};
  // Reverse map from widget to id, so that each stop on the focus chain can be named by its
  // control id.
  std::map<QWidget*, int> ids;
  for (const auto& [id, w] : dlg_->controls().byId) ids[w] = id;
  std::vector<int> chain;
  QWidget* w = dlg_->item(1044);
  // The focus chain is circular, so the 200-step cap ends the walk even if fewer than 37 tab stops
  // exist. In that case the short chain fails the comparison instead of looping forever.
  for (size_t i = 0; i < 200 && chain.size() < expected.size(); ++i, w = w->nextInFocusChain()) {
    if (!ids.count(w) || !(w->focusPolicy() & Qt::TabFocus)) continue;
    chain.push_back(ids[w]);
  }
  EXPECT_EQ(chain, expected);
}

TEST_F(Window, EarlierItemLiesOnTop) {
  // The readout, odometer, lamps and caption on the tachometer's dial.
  for (int onDial : {1021, 1020, 1036, 1029, 1030}) {
    // childAt returns the topmost child under the point. Getting the item itself back at its own
    // centre means nothing listed after it, such as the dial, is stacked above it.
    QWidget* top = dlg_->childAt(dlg_->item(onDial)->geometry().center());
    EXPECT_EQ(top, dlg_->item(onDial)) << onDial;
  }
  // A group box listed before its buttons lets clicks through to them.
  EXPECT_TRUE(
      dlg_->findChildren<QGroupBox*>().front()->testAttribute(Qt::WA_TransparentForMouseEvents));
}

// Pixel widths depend on the font, so the first check pins the family that the sizes were laid out
// for. The message names the package that provides it.
TEST_F(Window, CaptionsFit) {
  EXPECT_EQ(QFontInfo(DialogFont()).family(), QStringLiteral("Liberation Sans"))
      << "install fonts-liberation2";
  for (const TemplateItem& item : DashTemplate().items) {
    QWidget* w = nullptr;
    // Items without an id leave w null. The group-box case does not use w and finds its box by
    // title instead.
    if (item.id != kNoId) w = dlg_->item(item.id);
    const QString caption = ShownCaption(item.text);
    QFontMetrics fm(dlg_->font());
    switch (item.kind) {
      case ItemKind::PushButton:
      case ItemKind::CheckButton: {
        // Push and check buttons need the caption plus 4 pixels. A caption 60 px wide fits a
        // button at least 64 px wide.
        EXPECT_LE(fm.horizontalAdvance(caption) + 4, w->width()) << item.text;
        EXPECT_LE(fm.height(), w->height()) << item.text;
        break;
      }
      case ItemKind::RadioButton: {
        auto* radio = qobject_cast<QRadioButton*>(w);
        QStyleOptionButton opt;
        opt.initFrom(radio);
        // Measured against the style's contents rectangle, which excludes the round indicator, so
        // only the room left for the text counts.
        QRect contents =
            radio->style()->subElementRect(QStyle::SE_RadioButtonContents, &opt, radio);
        EXPECT_LE(fm.horizontalAdvance(caption), contents.width()) << item.text;
        break;
      }
      case ItemKind::GroupBox: {
        // Centred on the top edge: the style's label rectangle, which holds
        // the whole text, must lie inside the box.
        QGroupBox* box = nullptr;
        // If two boxes share a title, the last one found is the one checked.
        for (QGroupBox* b : dlg_->findChildren<QGroupBox*>())
          if (b->title() == caption) box = b;
        ASSERT_NE(box, nullptr) << item.text;
        QStyleOptionGroupBox opt;
        opt.initFrom(box);
        opt.text = box->title();
        opt.textAlignment = box->alignment();
        // Both subcontrols are set so the style places the label as it would when drawing the
        // titled frame.
        opt.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
        QRect label =
            box->style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxLabel, box);
        EXPECT_GE(label.width(), fm.horizontalAdvance(caption)) << item.text;
        EXPECT_TRUE(box->rect().contains(label)) << item.text << " label " << label.x() << "+"
                                                 << label.width() << " in " << box->width();
        break;
      }
      // Labels are measured in the pixel size from their own look, not the dialog font. The text
      // measured is the label's caption as set.
      case ItemKind::Label: {
        auto* label = static_cast<LabelControl*>(w);
        const LabelLook& look = *std::get<const LabelLook*>(item.look);
        QFont f = DialogFont();
        f.setPixelSize(look.textPixels);
        EXPECT_LE(QFontMetrics(f).horizontalAdvance(label->caption()), w->width()) << item.id;
        break;
      }
      default:
        break;
    }
  }
}

// Value 0 checks only Can, 1 only Adc, and -1 neither. After each push the value is overwritten
// with 7, so the value read back by DoDataExchange(true) can only come from the buttons; with both
// unchecked, -1 comes back.
TEST_F(Window, RadioPairShowsNoneCanAdc) {
  auto* can = Item<QRadioButton>(1044);
  auto* adc = Item<QRadioButton>(1045);
  struct Row : NamedRow {
    int32_t value;
    bool can, adc;
  };
  const Row rows[] = {{"Can", 0, true, false}, {"Adc", 1, false, true}, {"None", -1, false, false}};
  for (const Row& r : rows) {
    dlg_->SetRadioValue(r.value);
    dlg_->PushDataToControls();
    EXPECT_EQ(can->isChecked(), r.can) << r.name;
    EXPECT_EQ(adc->isChecked(), r.adc) << r.name;
    dlg_->SetRadioValue(7);
    dlg_->DoDataExchange(true);
    EXPECT_EQ(dlg_->radioValue(), r.value) << r.name;
  }
}

// OnInitDialog loads the settings into state and writes the ini file into the temporary directory.
// It leaves the edits and radio buttons empty until the first pass of timer 1 pushes the state
// into them.
TEST_F(Window, OpeningLoadsSettingsAndFirstPassShowsThem) {
  dlg_->OnInitDialog();
  EXPECT_EQ(dlg_->state().portName, "COM1");
  EXPECT_EQ(dlg_->clockText(), "9:5:7");
  EXPECT_EQ(dlg_->radioValue(), 1);
  EXPECT_TRUE(fs::exists(dir_ / "dvlj1939.ini"));
  EXPECT_EQ(dlg_->state().portOpen, 1);
  EXPECT_TRUE(services_.warnings.empty());
  // Nothing reaches the text boxes and radio buttons before the first push.
  EXPECT_TRUE(Item<QLineEdit>(1025)->text().isEmpty());
  EXPECT_FALSE(Item<QRadioButton>(1045)->isChecked());

  dlg_->OnTimer(1);
  EXPECT_EQ(Item<QLineEdit>(1025)->text(), QStringLiteral("COM1"));
  EXPECT_EQ(Item<QLineEdit>(1028)->text(), QStringLiteral("9:5:7"));
  EXPECT_TRUE(Item<QRadioButton>(1045)->isChecked());
}

// Clicking 1044 sets voltFromCan to 1 and marks the settings dirty, even when that button is
// already checked. Clicking 1045 sets voltFromCan back to 0 and leaves radioValue at 1.
TEST_F(Window, VoltmeterSourceButtonsMarkSettingsDirty) {
  dlg_->OnInitDialog();
  Item<QRadioButton>(1044)->click();
  EXPECT_EQ(dlg_->state().voltFromCan, 1);
  EXPECT_EQ(dlg_->state().settingsDirty, 1);
  EXPECT_TRUE(Item<QRadioButton>(1044)->isChecked());
  EXPECT_FALSE(Item<QRadioButton>(1045)->isChecked());

  dlg_->state().settingsDirty = 0;
  Item<QRadioButton>(1044)->click();  // already selected: still a change request
  EXPECT_EQ(dlg_->state().settingsDirty, 1);
  EXPECT_TRUE(Item<QRadioButton>(1044)->isChecked());

  Item<QRadioButton>(1045)->click();
  EXPECT_EQ(dlg_->state().voltFromCan, 0);
  EXPECT_EQ(dlg_->radioValue(), 1);
}

// A function-local static, so the capture-free lambda queued by singleShot can store the title it
// sees.
QString& SeenModal() {
  static QString seen;
  return seen;
}

// Rows 16, 17 and 31 open About. Row 32, row 15 and row 0xF120 open nothing titled About.
TEST_F(Window, SysCommandsSixteenToThirtyOneOpenAbout) {
  struct Row {
    unsigned id;
    bool about;
  };
  const Row rows[] = {{16, true},  {17, true},  {31, true},
                      {32, false}, {15, false}, {0xF120, false}};
  for (const Row& r : rows) {
    SeenModal().clear();
    // A zero-delay timer fires inside the modal loop that OnSysCommand starts. It records the
    // modal's title and rejects it so the call returns. When no modal opens, the timer fires later
    // in processEvents and finds nothing.
    QTimer::singleShot(0, [] {
      if (QWidget* modal = QApplication::activeModalWidget()) {
        SeenModal() = modal->windowTitle();
        static_cast<QDialog*>(modal)->reject();
      }
    });
    dlg_->OnSysCommand(r.id);
    QApplication::processEvents();
    EXPECT_EQ(SeenModal() == QStringLiteral("About Dashvell V1.00A"), r.about) << r.id;
  }
}

// The window's own items, then About under a separator, Trouble Codes under
// About, Trends under Trouble Codes and Live Data under Trends (the recordings' items follow under
// a separator of their own).
TEST_F(Window, WindowMenuHasAboutUnderSeparatorThenTroubleCodesTrendsAndLiveData) {
  dlg_->OnInitDialog();
  // The test deletes the returned menu itself. Each action's data carries its system command id:
  // 16, 32, 48 and 64 for indices 4 to 7.
  QMenu* menu = dlg_->BuildWindowMenu();
  QList<QAction*> actions = menu->actions();
  ASSERT_EQ(actions.size(), 11);
  EXPECT_TRUE(actions[3]->isSeparator());
  EXPECT_EQ(actions[4]->text(), QStringLiteral("&About Dashvell..."));
  EXPECT_EQ(actions[4]->data().toUInt(), 16u);
  EXPECT_TRUE(actions[5]->text().startsWith(QStringLiteral("&Trouble Codes...")));
  EXPECT_EQ(actions[5]->data().toUInt(), 32u);
  EXPECT_EQ(actions[6]->text(), QStringLiteral("Tr&ends...\tCtrl+G"));
  EXPECT_EQ(actions[6]->data().toUInt(), 48u);
  EXPECT_EQ(actions[7]->text(), QStringLiteral("&Live Data...\tCtrl+L"));
  EXPECT_EQ(actions[7]->data().toUInt(), 64u);
  delete menu;
}

// A way of ending the dialog, paired with the result exec must return for it.
struct EndCase : NamedRow {
  std::function<void(CDashDlg&)> end;
  int result;
};

class WindowEnd : public Window, public ::testing::WithParamInterface<EndCase> {};

TEST_P(WindowEnd, RunEnds) {
  CDashDlg* dlg = dlg_.get();
  auto end = GetParam().end;
  // The timer takes dlg as its context, so it fires inside exec's event loop 50 ms after the loop
  // starts, and is dropped if the dialog is destroyed first.
  QTimer::singleShot(50, dlg, [dlg, end] { end(*dlg); });
  EXPECT_EQ(dlg->exec(), GetParam().result);
  EXPECT_FALSE(dlg->isVisible());
}

// Only the Exit button accepts. Escape, the close box and the system Close command all reject.
const EndCase kEnds[] = {
    {"Exit", [](CDashDlg& d) { qobject_cast<QPushButton*>(d.item(1003))->click(); },
     QDialog::Accepted},
    {"Escape",
     [](CDashDlg& d) {
       QKeyEvent key(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
       QApplication::sendEvent(&d, &key);
     },
     QDialog::Rejected},
    {"CloseBox", [](CDashDlg& d) { d.close(); }, QDialog::Rejected},
    {"MenuClose", [](CDashDlg& d) { d.OnSysCommand(kScClose); }, QDialog::Rejected},
};

INSTANTIATE_TEST_SUITE_P(Ways, WindowEnd, ::testing::ValuesIn(kEnds), RowName());

TEST_F(Window, ExitReadsTheControlsBack) {
  dlg_->OnInitDialog();
  dlg_->PushDataToControls();
  // Edited after the push, so the new text can reach state only if OnExit reads the controls back.
  Item<QLineEdit>(1025)->setText(QStringLiteral("COM9"));
  dlg_->OnExit();
  EXPECT_EQ(dlg_->state().portName, "COM9");
  EXPECT_EQ(dlg_->result(), QDialog::Accepted);
}

TEST_F(Window, ControlErrorShownOnceWhileItsBoxIsOpen) {
  int nested = 0;
  // Warnings are recorded through this hook while the box counts as open. Three more failures
  // raised from inside it must add no further warning.
  services_.onWarning = [&] {
    // Passes that run while the box is open fail the same way.
    if (nested++ < 3) dlg_->Guarded([] { throw ControlError("COM1 is gone"); });
  };
  dlg_->Guarded([] { throw ControlError("COM1 is gone"); });
  ASSERT_EQ(services_.warnings.size(), 1u);
  EXPECT_EQ(services_.warnings[0].text, QStringLiteral("COM1 is gone"));
  EXPECT_TRUE(services_.warnings[0].caption.startsWith(QStringLiteral("app_tests")));
  services_.onWarning = nullptr;
  // With the hook cleared, the box counts as closed again, so the same error is reported a second
  // time.
  dlg_->Guarded([] { throw ControlError("COM1 is gone"); });  // box closed: shown again
  EXPECT_EQ(services_.warnings.size(), 2u);
}

TEST_F(Window, FailedOpenAtStartShowsTheControlsMessage) {
  // The old dialog is destroyed before the hook is set. The new dialog's serial control then
  // throws when asked to set its open state to true.
  dlg_.reset();
  services_.onSerialMade = [](RecordingControl& control) {
    control.OnPut([](DispId id, const Variant& v) {
      if (id == CMSComm::kOpenState && v.boolValue()) throw ControlError("no device for COM1");
    });
  };
  dlg_ = std::make_unique<CDashDlg>(services_.Make());
  dlg_->OnInitDialog();
  // Exactly one warning, carrying the control's own message text. The port stays marked closed,
  // and item 1042 stays enabled.
  EXPECT_EQ(services_.WarningTexts(), std::vector<QString>{QStringLiteral("no device for COM1")});
  EXPECT_EQ(dlg_->state().portOpen, 0);
  EXPECT_TRUE(dlg_->item(1042)->isEnabled());
}

TEST_F(Window, ADeviceThatNeverSendsGetsOneStatusLineNotABox) {
  dlg_->OnInitDialog();
  ASSERT_EQ(dlg_->state().portOpen, 1);
  // Each pass of timer 2 follows one fake second on the counter. Four silent seconds must leave
  // the status line empty; the fifth sets it.
  for (int second = 1; second <= 4; ++second) {
    services_.counter.Advance(1000);
    dlg_->OnTimer(2);
  }
  EXPECT_EQ(dlg_->linkStatusLine(), "") << "not before five seconds";
  services_.counter.Advance(1000);
  dlg_->OnTimer(2);
  const std::string line = dlg_->linkStatusLine();
  EXPECT_NE(line.find("COM1 ("), std::string::npos) << line;
  EXPECT_NE(line.find("no gateway record"), std::string::npos) << line;
  // It stands in the Trouble Codes window's link section.
  dlg_->OpenTroubleCodes();
  // Refresh copies the dialog's status line into the Trouble Codes window, which must show the
  // same text.
  dlg_->troubleCodes()->Refresh();
  EXPECT_EQ(dlg_->troubleCodes()->linkStatusLine()->text().toStdString(), line);
  // Ten more silent seconds must still produce no warning box.
  for (int second = 0; second < 10; ++second) {
    services_.counter.Advance(1000);
    dlg_->OnTimer(2);
  }
  EXPECT_TRUE(services_.warnings.empty()) << "never a box";

  // Disconnect takes it away.
  QTest::mouseClick(Item<QPushButton>(1043), Qt::LeftButton);
  EXPECT_EQ(dlg_->linkStatusLine(), "");
  dlg_->troubleCodes()->Refresh();
  EXPECT_EQ(dlg_->troubleCodes()->linkStatusLine()->text(), QStringLiteral("The port is closed."));
}

// Through the window's own wrappers and painted instruments, each gauge,
// display and odometer shows its own field: every field gets a value of its
// own (tests/support/StateFields.h), so a crossed wire shows.
TEST_F(Window, EveryInstrumentShowsItsOwnField) {
  dlg_->OnInitDialog();
  VehicleState& s = dlg_->state();
  // Gives every instrument field a value of its own, so any control showing another field's value
  // fails the table below.
  testing::SetInstrumentFields(s);
  // Long enough for every pointer to reach its value.
  for (int pass = 0; pass < 30; ++pass) dlg_->OnTimer(1);

  struct Row : NamedRow {
    int id;
    double shown;
  };
  // Tachometer 1004 and readout 1021 read one engine speed in different units: 1.5 on the dial and
  // 1500 on the readout. The engine-speed frame in WiringTest shows the same pair for 1500.
  const Row rows[] = {
      {"Tachometer", 1004, 1.5},
      {"Speedometer", 1005, 62.5},
      {"OilGauge", 1006, 40},
      {"CoolantGauge", 1007, 180},
      {"Voltmeter", 1008, 13.5},
      {"FuelGauge", 1009, 75},
      {"TransmissionTemp", 1011, 150.25},
      {"Boost", 1012, 20.5},
      {"FuelEconomy", 1013, 6.5},
      {"FuelRate", 1014, 12.25},
      {"Accelerator", 1015, 33},
      {"InletAir", 1016, 88},
      {"EngineLoad", 1017, 45},
      {"SpeedReadout", 1018, 62.5},
      {"RpmReadoutInRpm", 1021, 1500},
      {"OilReadout", 1022, 40},
      {"CoolantReadout", 1026, 180},
      {"VoltReadout", 1027, 13.5},
      {"FuelReadout", 1034, 75},
      {"VehicleTrip", 1040, 1234.56},
      {"VehicleTotal", 1041, 98765.43},
      {"EngineHours", 1020, 4321.5},
      {"TripOdometer", 1019, 7.25},
  };
  for (const Row& r : rows) {
    // An empty result means the widget showed no readable number. ASSERT stops the test there
    // rather than dereferencing it.
    const std::optional<double> shown = testing::ShownNumber(dlg_->item(r.id));
    ASSERT_TRUE(shown) << r.name;
    EXPECT_NEAR(*shown, r.shown, 1e-4) << r.name;
  }
}

// Each flag lights its own lamp and no other, on its first active pass.
TEST_F(Window, EveryLampShowsItsOwnFlag) {
  dlg_->OnInitDialog();
  struct Row : NamedRow {
    int32_t VehicleState::*flag;
    int id;
  };
  const Row rows[] = {
      {"Cruise", &VehicleState::cruiseActive, 1029},
      {"WaterInFuel", &VehicleState::waterInFuel, 1030},
      {"EngineRed", &VehicleState::engineRedLamp, 1031},
      {"EngineAmber", &VehicleState::engineAmberLamp, 1032},
      {"TransmissionRed", &VehicleState::transRedLamp, 1033},
      {"BrakeRed", &VehicleState::brakeRedLamp, 1035},
      {"TransmissionAmber", &VehicleState::transAmberLamp, 1038},
      {"BrakeAmber", &VehicleState::brakeAmberLamp, 1039},
  };
  for (const Row& r : rows) {
    // Every flag is cleared before one is set. A single pass of timer 1 must then light exactly
    // that row's lamp and leave the other seven dark.
    for (const Row& other : rows) dlg_->state().*other.flag = 0;
    dlg_->state().*r.flag = 1;
    dlg_->OnTimer(1);
    for (const Row& lamp : rows) {
      EXPECT_EQ(testing::LampLit(dlg_->item(lamp.id)), lamp.id == r.id)
          << r.name << " set, lamp " << lamp.name;
    }
  }
}

}  // namespace
}  // namespace dashvell

namespace dashvell {
namespace {

TEST(AppIcon, HasBothSizesOfIcon128) {
  QIcon icon = AppIcon();
  EXPECT_FALSE(icon.isNull());
  // A pixmap is never larger than the size asked for, so equal sizes show the icon fills both 32
  // and 16 pixels.
  EXPECT_EQ(icon.pixmap(32, 32).size(), QSize(32, 32));
  EXPECT_EQ(icon.pixmap(16, 16).size(), QSize(16, 16));
}

}  // namespace
}  // namespace dashvell
