// The dashboard's template as built: this test's own transcription of the
// panel's layout (places and sizes in dialog units, scales, marks, bands,
// colours, labels and their offsets, decimals, units, digits, lamp colours,
// captions) against what every built widget reports of itself. Where the
// layout leaves a look to the control's default, the row holds the default
// this program's controls have.
#include <gtest/gtest.h>

#include <QGroupBox>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <ostream>
#include <vector>

#include "app/CDashDlg.h"
#include "app/DashTemplate.h"
#include "app/FlatButton.h"
#include "platform/instruments/AnalogDisplay.h"
#include "platform/instruments/AngularGauge.h"
#include "platform/instruments/LabelControl.h"
#include "platform/instruments/LedRectangle.h"
#include "platform/instruments/Odometer.h"
#include "tests/support/IsolatedServices.h"
#include "tests/support/NamedRows.h"
#include "tests/support/TempDataDirectory.h"

namespace dashvell {

// A colour in a failure message, as red, green, blue.
void PrintTo(const Rgb& c, std::ostream* os) {
  *os << "(" << int(c.r) << "," << int(c.g) << "," << int(c.b) << ")";
}

namespace {

// Colours as red, green, blue.
constexpr Rgb kBlack{0, 0, 0};
// Each constant is written out as numbers rather than taken from a colour library, so a row's
// expected colour is the exact triple the control reports, compared member by member through Rgb's
// equality.
constexpr Rgb kWhite{255, 255, 255};
constexpr Rgb kRed{255, 0, 0};
constexpr Rgb kYellow{255, 255, 0};
constexpr Rgb kLime{0, 255, 0};
constexpr Rgb kAqua{0, 255, 255};
constexpr Rgb kDarkBlue{0, 0, 160};
constexpr Rgb kNavy{0, 0, 128};
constexpr Rgb kOrange{255, 128, 64};
constexpr Rgb kBrown{128, 64, 64};
constexpr Rgb kMagenta{255, 0, 255};
constexpr Rgb kSilver{192, 192, 192};
// The controls' defaults as this program has them: a gauge's last band, the
// cruise lamp's lit colour, the window-text colour.
constexpr Rgb kDefaultBand = kRed;
// The defaults get names of their own, although they equal kLime and kBlack, so a row shows where
// it leans on a control's default instead of the layout; if a default changes, only these lines
// change.
constexpr Rgb kDefaultLit = kLime;
constexpr Rgb kWindowText = kBlack;

// A place in dialog units, in pixels as the window lays it out.
QRect Px(const DuRect& r) {
  // ToPixels does the conversion; the copy into a QRect lets the result be compared directly with
  // QWidget::geometry().
  const PixelRect p = ToPixels(r);
  return {p.x, p.y, p.w, p.h};
}

// Members are built in declaration order, so dir_ and services_ exist before dlg_ is made from
// services_.Make(), and destroyed in reverse, so the dashboard goes first. No test here calls
// OnInitDialog, so every check is of the widgets as the constructor leaves them.
class Template : public ::testing::Test {
 protected:
  template <typename T>
  T* Widget(int id) const {
    // dynamic_cast yields null when the id has no widget or a widget of another type, so every
    // caller asserts against nullptr before reading the widget.
    return dynamic_cast<T*>(dlg_->item(id));
  }

  testing::TempDataDirectory dir_{"template"};
  testing::IsolatedServices services_;
  std::unique_ptr<CDashDlg> dlg_ = std::make_unique<CDashDlg>(services_.Make());
};

TEST_F(Template, TheWindowAndItsPixels) {
  // 493 x 311 dialog units.
  EXPECT_EQ(dlg_->size(), QSize(740, 505));
  EXPECT_EQ(dlg_->windowTitle(), QStringLiteral("Dashvell V1.00A, By Brevikon, Build 02012012-01"));
  // 59 items, all but the serial control a widget.
  EXPECT_EQ(dlg_->controls().inOrder.size(), 58u);
  EXPECT_EQ(dlg_->item(1002), nullptr);
  // Fifteen boxes, one for each row of kGroups further down.
  EXPECT_EQ(dlg_->findChildren<QGroupBox*>().size(), 15);
  // Dialog units at the dialog font, in pixels.
  struct Row {
    int id;
    QRect px;
  };
  // These rectangles are written in pixels rather than through Px, so they pin the conversion
  // itself; every other table derives its expected pixels through the same conversion the window
  // uses.
  const Row rows[] = {
      {1004, {15, 18, 237, 255}}, {1005, {260, 18, 248, 255}}, {1044, {654, 158, 47, 16}},
      {1003, {635, 289, 86, 18}}, {1039, {438, 453, 62, 24}},  {1041, {527, 364, 90, 18}},
  };
  // The id is streamed so that a failure names the item that moved.
  for (const Row& r : rows) EXPECT_EQ(dlg_->item(r.id)->geometry(), r.px) << r.id;
}

// One coloured arc of a dial, from one scale value to another.
struct Band {
  double from, to;
  Rgb color;
};

// One row per dial. The pixel place comes from the dialog-unit rectangle through Px.
struct GaugeCase : NamedRow {
  int id;
  DuRect at;
  double min, max;
  double rest;  // where the pointer stands before the first pass
  int majorMarks;
  int minorPerMajor;
  std::vector<Band> bands;
  const char* label1;
  const char* label2;
  int label1Offset, label2Offset;  // below the dial's centre
  // True only for the tachometer and the speedometer, the two large dials.
  bool large;
};

// Minor marks where the layout fixes none: four, each major step in fifths.
const GaugeCase kGauges[] = {
    {"Tachometer",
     1004,
     {10, 11, 158, 157},
     0,
     8,
     0,
     9,
     4,
     {{0, 5, kDarkBlue}, {5, 6, kOrange}, {6, 8, kDefaultBand}},
     "RPM",
     "x 1000",
     44,
     30,
     true},
    {"Speedometer",
     1005,
     {173, 11, 165, 157},
     0,
     160,
     0,
     17,
     1,
     {{0, 70, kNavy}, {70, 120, kOrange}, {120, 160, kDefaultBand}},
     "Speed",
     "MPH",
     30,
     44,
     true},
    {"OilPressure",
     1006,
     {9, 173, 79, 89},
     0,
     150,
     0,
     7,
     4,
     {{0, 90, kDarkBlue}, {90, 120, kOrange}, {120, 150, kDefaultBand}},
     "Engine Oil Pressure",
     "(PSI)",
     77,
     35,
     false},
    {"Coolant",
     1007,
     {92, 173, 79, 89},
     -40,
     260,
     -40,
     7,
     4,
     {{-40, 110, kLime}, {110, 200, kDarkBlue}, {200, 230, kOrange}, {230, 260, kRed}},
     "Coolant Temperature",
     "degree F",
     77,
     35,
     false},
    {"Voltmeter",
     1008,
     {175, 173, 79, 89},
     6,
     30,
     6,
     9,
     2,
     {{6, 9, kRed}, {9, 14.2, kDarkBlue}, {14.2, 28.4, kBrown}, {28.4, 30, kRed}},
     "Battery Voltage",
     "Volts",
     77,
     35,
     false},
    {"FuelLevel",
     1009,
     {258, 173, 79, 89},
     0,
     100,
     0,
     11,
     3,
     {{0, 5, kRed}, {5, 100, kDarkBlue}},
     "Fuel Level",
     "%",
     77,
     35,
     false},
};

class GaugeTemplate : public Template, public ::testing::WithParamInterface<GaugeCase> {};

TEST_P(GaugeTemplate, PlaceScaleBandsLabelsAndColours) {
  const GaugeCase& c = GetParam();
  // A null here means the id is missing or is not a gauge; ASSERT stops the row before the
  // dereferences below.
  AngularGauge* gauge = Widget<AngularGauge>(c.id);
  ASSERT_NE(gauge, nullptr);
  EXPECT_EQ(gauge->geometry(), Px(c.at));
  // In every row rest equals min, e.g. the coolant dial rests at -40 and the voltmeter at 6, so
  // the pointer starts at the scale's low end.
  EXPECT_EQ(gauge->pointerValue(), c.rest);
  const GaugeLook& look = gauge->look();
  EXPECT_EQ(look.min, c.min);
  EXPECT_EQ(look.max, c.max);
  EXPECT_EQ(look.rest, c.rest);
  EXPECT_EQ(look.majorMarks, c.majorMarks);
  EXPECT_EQ(look.minorPerMajor, c.minorPerMajor);
  // Asserted, not expected, because the loop indexes look.bands by the row's count; with fewer
  // bands in the look it would read past the ones the gauge set.
  ASSERT_EQ(look.bandCount, int(c.bands.size()));
  for (std::size_t i = 0; i < c.bands.size(); ++i) {
    EXPECT_EQ(look.bands[i].from, c.bands[i].from) << "band " << i;
    EXPECT_EQ(look.bands[i].to, c.bands[i].to) << "band " << i;
    EXPECT_EQ(look.bands[i].color, c.bands[i].color) << "band " << i;
  }
  // EXPECT_STREQ compares the characters, not the pointers, so a label built elsewhere with the
  // same text passes.
  EXPECT_STREQ(look.label1, c.label1);
  EXPECT_STREQ(look.label2, c.label2);
  EXPECT_EQ(look.label1Offset, c.label1Offset);
  EXPECT_EQ(look.label2Offset, c.label2Offset);
  EXPECT_EQ(look.large, c.large);
  // Every gauge alike: black face, white pointer, magenta hub, white major
  // marks, silver minor marks, white numbers and yellow labels.
  EXPECT_EQ(look.face, kBlack);
  EXPECT_EQ(look.pointer, kWhite);
  EXPECT_EQ(look.hub, kMagenta);
  EXPECT_EQ(look.majorMark, kWhite);
  EXPECT_EQ(look.minorMark, kSilver);
  EXPECT_EQ(look.markLabel, kWhite);
  EXPECT_EQ(look.labelColor, kYellow);
}

// RowName gives each instance its row's name, e.g.
// Layout/GaugeTemplate.PlaceScaleBandsLabelsAndColours/Tachometer.
INSTANTIATE_TEST_SUITE_P(Layout, GaugeTemplate, ::testing::ValuesIn(kGauges), RowName());

// One numeric readout: its place, the unit text appended after the number, the digit height in
// pixels and the decimals.
struct DisplayCase : NamedRow {
  int id;
  DuRect at;
  const char* units;
  // 13 for every row except the two mileage displays, which use 11.
  int digitPixels;
  int decimals;
  const char* showsSevenAndAHalf;  // the text for 7.5
};

// The readouts on the dials show two decimals; the framed displays keep the
// control's default, one.
const DisplayCase kDisplays[] = {
    {"RpmReadout", 1021, {54, 124, 72, 13}, " RPM", 13, 2, "7.50 RPM"},
    {"SpeedReadout", 1018, {222, 124, 71, 13}, " MPH", 13, 2, "7.50 MPH"},
    {"OilReadout", 1022, {14, 237, 71, 13}, " PSI", 13, 2, "7.50 PSI"},
    {"CoolantReadout", 1026, {97, 237, 71, 13}, " F", 13, 2, "7.50 F"},
    {"VoltReadout", 1027, {180, 237, 71, 13}, " V", 13, 2, "7.50 V"},
    {"FuelReadout", 1034, {264, 237, 71, 13}, " %", 13, 2, "7.50 %"},
    {"TransmissionTemp", 1011, {349, 22, 60, 11}, " F", 13, 1, "7.5 F"},
    {"Boost", 1012, {350, 47, 60, 11}, " PSI", 13, 1, "7.5 PSI"},
    {"FuelEconomy", 1013, {350, 72, 60, 11}, " MPG", 13, 1, "7.5 MPG"},
    {"FuelRate", 1014, {350, 98, 60, 11}, " GPH", 13, 1, "7.5 GPH"},
    {"Accelerator", 1015, {351, 123, 60, 11}, " %", 13, 1, "7.5 %"},
    {"InletAir", 1016, {351, 149, 60, 11}, " F", 13, 1, "7.5 F"},
    {"EngineLoad", 1017, {351, 174, 60, 11}, " %", 13, 1, "7.5 %"},
    {"VehicleTrip", 1040, {351, 199, 60, 11}, " mile", 11, 1, "7.5 mile"},
    {"VehicleTotal", 1041, {351, 224, 60, 11}, " mile", 11, 1, "7.5 mile"},
};

class DisplayTemplate : public Template, public ::testing::WithParamInterface<DisplayCase> {};

TEST_P(DisplayTemplate, PlaceUnitsDigitsAndDecimals) {
  const DisplayCase& c = GetParam();
  AnalogDisplay* display = Widget<AnalogDisplay>(c.id);
  ASSERT_NE(display, nullptr);
  EXPECT_EQ(display->geometry(), Px(c.at));
  const DisplayLook& look = display->look();
  EXPECT_STREQ(look.units, c.units);
  EXPECT_EQ(look.digitPixels, c.digitPixels);
  EXPECT_EQ(look.decimals, c.decimals);
  // Bold aqua digits on the control's default black.
  EXPECT_EQ(look.digitColor, kAqua);
  EXPECT_TRUE(look.bold);
  EXPECT_EQ(look.background, kBlack);
  // Putting 7.5 exercises decimals and units together: with two decimals and " RPM" the text is
  // "7.50 RPM", with one decimal and " mile" it is "7.5 mile". The unit strings carry their own
  // leading space, so the expected text adds none.
  display->PutProperty(AnalogDisplay::kShownValue, Variant::R8(7.5));
  EXPECT_EQ(display->text(), QString::fromLatin1(c.showsSevenAndAHalf));
}

INSTANTIATE_TEST_SUITE_P(Layout, DisplayTemplate, ::testing::ValuesIn(kDisplays), RowName());

// An odometer and the label above it, checked together because each caption belongs to one
// odometer.
struct OdometerCase : NamedRow {
  int id;
  DuRect at;
  int captionId;
  DuRect captionAt;
  const char* caption;
};

const OdometerCase kOdometers[] = {
    {"EngineHours", 1020, {54, 151, 72, 12}, 1036, {65, 140, 58, 8}, "Engine Hour (Hr)"},
    {"Trip", 1019, {222, 151, 72, 12}, 1037, {234, 141, 53, 8}, "Trip Odo (miles)"},
};

class OdometerTemplate : public Template, public ::testing::WithParamInterface<OdometerCase> {};

TEST_P(OdometerTemplate, SevenWhiteDigitsUnderAYellowCaption) {
  const OdometerCase& c = GetParam();
  Odometer* odometer = Widget<Odometer>(c.id);
  ASSERT_NE(odometer, nullptr);
  EXPECT_EQ(odometer->geometry(), Px(c.at));
  // Seven drums, the last one tenths (the control's choice), white on black.
  EXPECT_EQ(odometer->look().digits, 7);
  EXPECT_EQ(odometer->look().decimals, 1);
  EXPECT_EQ(odometer->look().digitColor, kWhite);
  EXPECT_EQ(odometer->look().background, kBlack);

  LabelControl* caption = Widget<LabelControl>(c.captionId);
  ASSERT_NE(caption, nullptr);
  EXPECT_EQ(caption->geometry(), Px(c.captionAt));
  EXPECT_EQ(caption->caption(), QString::fromLatin1(c.caption));
  // Captions use 11-pixel text, smaller than the 13-pixel readout digits.
  EXPECT_EQ(caption->look().textPixels, 11);
  EXPECT_EQ(caption->look().textColor, kYellow);
  EXPECT_EQ(caption->look().background, kBlack);
}

INSTANTIATE_TEST_SUITE_P(Layout, OdometerTemplate, ::testing::ValuesIn(kOdometers), RowName());

// One lamp: its text, its colour lit and dark, and how its text is drawn.
struct LampCase : NamedRow {
  int id;
  DuRect at;
  const char* text;
  Rgb lit;
  Rgb dark;
  Rgb textColor;
  int textPixels;
  bool bold;
  bool raisedBevel;
};

// Warning lamps: bold black text 13 pixels high, a raised bevel; dark, a
// quarter of their colour (the control's choice).
constexpr Rgb kDarkRed{64, 0, 0};
constexpr Rgb kDarkYellow{64, 64, 0};

// Only Cruise and WIF use 11-pixel plain text without a bevel; Cruise alone takes every colour
// from the control's defaults, and is dark in black rather than a quarter of its colour.
const LampCase kLampCases[] = {
    {"Cruise",
     1029,
     {16, 147, 33, 17},
     "Cruise",
     kDefaultLit,
     kBlack,
     kWindowText,
     11,
     false,
     false},
    {"WaterInFuel", 1030, {130, 147, 33, 18}, "WIF", kRed, kDarkRed, kBlack, 11, false, false},
    {"EngineRedStop", 1031, {12, 279, 48, 15}, "Red Stop", kRed, kDarkRed, kBlack, 13, true, true},
    {"EngineAmber", 1032, {66, 279, 44, 15}, "Amber", kYellow, kDarkYellow, kBlack, 13, true, true},
    {"TransmissionRedStop",
     1033,
     {130, 279, 48, 15},
     "Red Stop",
     kRed,
     kDarkRed,
     kBlack,
     13,
     true,
     true},
    {"TransmissionAmber",
     1038,
     {180, 279, 44, 15},
     "Amber",
     kYellow,
     kDarkYellow,
     kBlack,
     13,
     true,
     true},
    {"BrakesRedStop", 1035, {241, 279, 48, 15}, "Red Stop", kRed, kDarkRed, kBlack, 13, true, true},
    {"BrakesAmber",
     1039,
     {292, 279, 41, 15},
     "Amber",
     kYellow,
     kDarkYellow,
     kBlack,
     13,
     true,
     true},
};

class LampTemplate : public Template, public ::testing::WithParamInterface<LampCase> {};

TEST_P(LampTemplate, PlaceTextAndColours) {
  const LampCase& c = GetParam();
  LedRectangle* lamp = Widget<LedRectangle>(c.id);
  ASSERT_NE(lamp, nullptr);
  EXPECT_EQ(lamp->geometry(), Px(c.at));
  // Every lamp starts unlit.
  EXPECT_FALSE(lamp->lit());
  const LampLook& look = lamp->look();
  EXPECT_STREQ(look.text, c.text);
  EXPECT_EQ(look.lit, c.lit);
  // DarkColor is worked out from the look instead of being stored in it, so the test calls it and
  // compares its result with the row.
  EXPECT_EQ(LedRectangle::DarkColor(look), c.dark);
  EXPECT_EQ(look.textColor, c.textColor);
  EXPECT_EQ(look.textPixels, c.textPixels);
  EXPECT_EQ(look.bold, c.bold);
  EXPECT_EQ(look.raisedBevel, c.raisedBevel);
}

INSTANTIATE_TEST_SUITE_P(Layout, LampTemplate, ::testing::ValuesIn(kLampCases), RowName());

// The operator's controls: place and caption (the ampersand marks the
// mnemonic), and what kind of control each is.
enum class Kind { TextBox, DefaultLookButton, FlatButton, FlatCheckButton, RadioButton };

struct ControlCase : NamedRow {
  int id;
  DuRect at;
  const char* caption;
  Kind kind;
  // False only for Disconnect, which cannot be used before a connection exists.
  bool enabledAtOpening;
};

const ControlCase kControls[] = {
    {"PortName", 1025, {437, 19, 29, 12}, "", Kind::TextBox, true},
    {"Change", 1024, {433, 34, 39, 13}, "&Change", Kind::DefaultLookButton, true},
    {"Connect", 1042, {433, 50, 39, 13}, "C&onnect", Kind::DefaultLookButton, true},
    {"Disconnect", 1043, {433, 66, 39, 13}, "D&isconnect", Kind::DefaultLookButton, false},
    {"Can", 1044, {436, 97, 31, 10}, "C&AN", Kind::RadioButton, true},
    {"Adc", 1045, {436, 109, 31, 10}, "A&DC", Kind::RadioButton, true},
    {"Clock", 1028, {429, 136, 46, 12}, "", Kind::TextBox, true},
    {"SelfTest", 1010, {424, 160, 56, 11}, "&Self Test", Kind::FlatCheckButton, true},
    {"Exit", 1003, {423, 178, 57, 11}, "&EXIT", Kind::FlatButton, true},
    {"Reset", 1023, {303, 151, 25, 12}, "&Reset", Kind::FlatButton, true},
};

// What a push button of the same caption, size and state looks like, drawn
// as its dialog's default button or not.
QImage PushButtonLook(const QPushButton& like, bool asDefault) {
  // A throwaway parent with the same font, because the font decides the text's size and so the
  // pixels. Caption, autoDefault, enabled state and size are copied from the real button, so the
  // two images differ only where the default flag makes them differ.
  QWidget parent;
  parent.setFont(like.font());
  QPushButton button(like.text(), &parent);
  button.setAutoDefault(like.autoDefault());
  button.setDefault(asDefault);
  button.setEnabled(like.isEnabled());
  button.resize(like.size());
  // grab() renders the widget to a pixmap without showing it, so the comparison needs no visible
  // window.
  return button.grab().toImage();
}

class ControlTemplate : public Template, public ::testing::WithParamInterface<ControlCase> {};

TEST_P(ControlTemplate, PlaceCaptionAndKind) {
  const ControlCase& c = GetParam();
  QWidget* w = dlg_->item(c.id);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->geometry(), Px(c.at));
  EXPECT_EQ(w->isEnabled(), c.enabledAtOpening);
  switch (c.kind) {
    case Kind::TextBox: {
      // Read-only, centred, with a border.
      auto* box = qobject_cast<QLineEdit*>(w);
      ASSERT_NE(box, nullptr);
      EXPECT_TRUE(box->isReadOnly());
      // Masking off the vertical bits checks only the horizontal centring.
      EXPECT_EQ(box->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
      EXPECT_TRUE(box->hasFrame());
      break;
    }
    case Kind::DefaultLookButton: {
      // Drawn as a default button, yet not the window's default: Enter on
      // another control must not press it.
      auto* button = qobject_cast<QPushButton*>(w);
      ASSERT_NE(button, nullptr);
      EXPECT_EQ(button->text(), QString::fromLatin1(c.caption));
      EXPECT_FALSE(button->isDefault());
      // This first comparison uses the state at opening, so for Disconnect it compares two
      // disabled buttons.
      EXPECT_EQ(button->grab().toImage(), PushButtonLook(*button, true));
      // The style shows the difference on an enabled button only.
      button->setEnabled(true);
      const QImage shown = button->grab().toImage();
      EXPECT_EQ(shown, PushButtonLook(*button, true));
      // This inequality shows the comparison above is meaningful: on an enabled button the default
      // and non-default drawings differ, so matching the default drawing proves the look.
      EXPECT_NE(shown, PushButtonLook(*button, false));
      break;
    }
    case Kind::FlatButton:
    case Kind::FlatCheckButton: {
      auto* button = dynamic_cast<FlatButton*>(w);
      ASSERT_NE(button, nullptr);
      EXPECT_EQ(button->text(), QString::fromLatin1(c.caption));
      // Self Test is the only checkable flat button; EXIT and Reset are plain pushes.
      EXPECT_EQ(button->isCheckable(), c.kind == Kind::FlatCheckButton);
      break;
    }
    case Kind::RadioButton: {
      auto* radio = qobject_cast<QRadioButton*>(w);
      ASSERT_NE(radio, nullptr);
      EXPECT_EQ(radio->text(), QString::fromLatin1(c.caption));
      break;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Layout, ControlTemplate, ::testing::ValuesIn(kControls), RowName());

// Group boxes have no id in the item table, so a row names its box by its title.
struct GroupCase : NamedRow {
  const char* caption;
  DuRect at;
};

const GroupCase kGroups[] = {
    {"TransmissionTemp", "Transmission Temp", {345, 11, 71, 25}},
    {"Boost", "Boost Pressure", {345, 36, 71, 25}},
    {"FuelEconomy", "Inst. Fuel Economy", {345, 61, 71, 25}},
    {"FuelRate", "Inst. Fuel Rate", {345, 87, 71, 25}},
    {"Accelerator", "Accelerator Position", {345, 112, 71, 25}},
    {"InletAir", "Inlet Air Temperature", {345, 138, 71, 25}},
    {"EngineLoad", "Engine Load %", {345, 163, 71, 25}},
    {"VehicleTrip", "Engine Trip (miles)", {345, 188, 71, 25}},
    {"VehicleTotal", "Total vehicle distance", {345, 214, 71, 25}},
    {"SerialPort", "Serial Port", {424, 10, 56, 74}},
    {"Voltmeter", "Voltmeter", {424, 86, 56, 36}},
    {"Clock", "Clock", {424, 125, 56, 29}},
    {"EngineLamps", "Engine Warning Lamps", {7, 269, 109, 29}},
    {"TransmissionLamps", "Transmission Warning Lamps", {124, 269, 106, 29}},
    {"AbsLamps", "ABS Warning Lamps", {235, 268, 104, 30}},
};

class GroupTemplate : public Template, public ::testing::WithParamInterface<GroupCase> {};

TEST_P(GroupTemplate, PlaceAndCentredCaption) {
  const GroupCase& c = GetParam();
  QGroupBox* box = nullptr;
  // Titles in kGroups are distinct, so at most one box matches each row; a missing title leaves
  // box null and fails the assert.
  for (QGroupBox* b : dlg_->findChildren<QGroupBox*>())
    if (b->title() == QString::fromLatin1(c.caption)) box = b;
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->geometry(), Px(c.at));
  // Masked as for the text boxes, so only the title's horizontal centring is checked.
  EXPECT_EQ(box->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
}

INSTANTIATE_TEST_SUITE_P(Layout, GroupTemplate, ::testing::ValuesIn(kGroups), RowName());

}  // namespace
}  // namespace dashvell
