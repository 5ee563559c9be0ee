// Each instrument: its one property changes what it shows, a write that changes
// nothing shown schedules no paint, a value of the wrong type is ignored and
// a dispatch id it does not have is an error.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetricsF>
#include <QPaintEvent>
#include <limits>
#include <string>

#include "dash/Instruments.h"
#include "platform/instruments/AnalogDisplay.h"
#include "platform/instruments/AngularGauge.h"
#include "platform/instruments/LabelControl.h"
#include "platform/instruments/LedRectangle.h"
#include "platform/instruments/Odometer.h"
#include "tests/support/NamedRows.h"

namespace dashvell {
namespace {

// A quiet NaN, shared by the gauge, format and counter rows that feed a value that is not a
// number.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Counts the paints a widget receives.
template <typename W>
class Counted : public W {
 public:
  using W::W;
  // Counts paintEvent calls since the last reset; ShowSettled and PaintsAfter both set it back to
  // 0.
  int paints = 0;

 protected:
  // The override counts and then forwards to the widget's own paintEvent, so the real painting and
  // any state it updates still happen.
  void paintEvent(QPaintEvent* e) override {
    ++paints;
    W::paintEvent(e);
  }
};

// Shows the widget and lets its first paint happen, so later counts start at 0.
template <typename W>
void ShowSettled(Counted<W>& w, QSize size) {
  w.resize(size);
  w.show();
  // processEvents delivers the show and its first paints; zeroing the count only after that keeps
  // them out of every later check.
  QApplication::processEvents();
  w.paints = 0;
}

// Takes auto parameters, so it works for any Counted widget and any callable. It runs the action,
// then processes events so that any update() the action scheduled arrives as paintEvent. A write
// that schedules nothing returns 0, while Qt may merge or repeat paints, which is why changes are
// checked with EXPECT_GE 1.
int PaintsAfter(auto& w, auto&& action) {
  w.paints = 0;
  action();
  QApplication::processEvents();
  return w.paints;
}

// Sets a 0 to 100 scale that rests at 0, so every gauge built from it starts with pointerValue 0,
// which is what ExpectAtRest checks.
GaugeLook TestGauge() {
  GaugeLook g;
  g.min = 0;
  g.max = 100;
  g.rest = 0;
  return g;
}

TEST(AngularGauge, PointerFollowsPutsAndRepaintsOnlyWhenItMoves) {
  Counted<AngularGauge> g(TestGauge());
  ShowSettled(g, {160, 160});
  EXPECT_EQ(g.pointerValue(), 0.0);

  EXPECT_GE(PaintsAfter(g, [&] { g.PutProperty(65, Variant::R8(40)); }), 1);
  EXPECT_EQ(g.pointerValue(), 40.0);
  EXPECT_EQ(g.GetProperty(65), Variant::R8(40));

  EXPECT_EQ(PaintsAfter(g, [&] { g.PutProperty(65, Variant::R8(40)); }), 0) << "unchanged value";

  // Past the end the pointer stays at the end: a further write beyond it moves
  // nothing, though the control still holds what was written.
  EXPECT_GE(PaintsAfter(g, [&] { g.PutProperty(65, Variant::R8(120)); }), 1);
  // Both 120 and 180 lie past the maximum of 100 and draw at the same end angle, so the second
  // write moves no pixel and schedules no paint. The held value is not clamped; only the angle is.
  EXPECT_EQ(PaintsAfter(g, [&] { g.PutProperty(65, Variant::R8(180)); }), 0);
  EXPECT_EQ(g.pointerValue(), 180.0);
  // In these tests the minimum maps to 225 degrees and the maximum to -45, a 270-degree sweep.
  EXPECT_DOUBLE_EQ(g.pointerAngleDeg(), -45.0);

  // The face is painted once and reused for every pointer move.
  EXPECT_EQ(g.faceBuilds(), 1);
}

TEST(AngularGauge, StartsAtItsRestValue) {
  GaugeLook look = TestGauge();
  look.min = -40;
  look.max = 260;
  look.rest = -40;
  AngularGauge g(look);
  EXPECT_EQ(g.pointerValue(), -40.0);
  // The rest value equals the minimum, so the angle is 225, the same as 0 on a 0 to 100 scale. The
  // angle follows the value's place on the scale, not the raw number.
  EXPECT_DOUBLE_EQ(g.pointerAngleDeg(), 225.0);
}

TEST(AngularGauge, NotANumberRestsThePointerAtTheMinimum) {
  AngularGauge g(TestGauge());
  g.PutProperty(65, Variant::R8(50));
  g.PutProperty(65, Variant::R8(kNaN));
  // Before the NaN, the pointer sits at 50, that is 90 degrees. NaN does not hold that position;
  // it drops the pointer to the minimum's angle.
  EXPECT_DOUBLE_EQ(g.pointerAngleDeg(), 225.0);
}

// One instrument of each kind, at rest.
struct EveryKind {
  // These values index the array in Of, so their order must match it.
  enum Kind { kGauge, kDisplay, kLamp, kOdometer, kCaption };

  AngularGauge gauge{TestGauge()};
  AnalogDisplay display{DisplayLook{}};
  LedRectangle lamp{LampLook{}};
  Odometer odo{OdometerLook{}};
  LabelControl label{LabelLook{.caption = "Trip Odo (miles)"}};

  Control& Of(Kind kind) {
    // Keep in the same order as Kind; a mismatch would aim a row at the wrong instrument.
    Control* all[] = {&gauge, &display, &lamp, &odo, &label};
    return *all[kind];
  }
  // Checks all five instruments, not only the one a row targets, so a write that leaks into
  // another control also fails.
  void ExpectAtRest() const {
    EXPECT_EQ(gauge.pointerValue(), 0.0);
    EXPECT_EQ(display.shownValue(), 0.0);
    EXPECT_FALSE(lamp.lit());
    EXPECT_EQ(odo.shownValue(), 0.0);
    EXPECT_EQ(label.caption(), "Trip Odo (miles)");
  }
};

// A value of another type than an instrument's one property takes is
// ignored: nothing changes and nothing is thrown.
struct IgnoredRow : NamedRow {
  EveryKind::Kind kind;
  DispId id;
  Variant value;
};

class IgnoredWrites : public ::testing::TestWithParam<IgnoredRow> {};

TEST_P(IgnoredWrites, LeaveEveryInstrumentAsItWas) {
  const IgnoredRow& r = GetParam();
  EveryKind instruments;
  // The id here is the instrument's own; only the Variant type is wrong, unlike the unknown-id
  // rows below.
  EXPECT_NO_THROW(instruments.Of(r.kind).PutProperty(r.id, r.value));
  instruments.ExpectAtRest();
}

// The lamp takes a Bool (see the lamp test), so R8(1) is the wrong type even though it reads as
// true.
INSTANTIATE_TEST_SUITE_P(
    Table, IgnoredWrites,
    ::testing::Values(IgnoredRow{"GaugeIdAsInteger", EveryKind::kGauge, 65, Variant::I4(42)},
                      IgnoredRow{"DisplayIdAsString", EveryKind::kDisplay, 4204,
                                 Variant::BStr("42")},
                      IgnoredRow{"LampIdAsDouble", EveryKind::kLamp, 1, Variant::R8(1)},
                      IgnoredRow{"OdometerIdAsShort", EveryKind::kOdometer, 9, Variant::I2(42)},
                      IgnoredRow{"EmptyVariant", EveryKind::kGauge, 65, Variant()}),
    RowName());

// A dispatch id the instrument does not have (a wrapper attached to the wrong
// kind of control) is an error with one sentence, as the serial port's is,
// and changes nothing.
struct UnknownIdRow : NamedRow {
  EveryKind::Kind kind;
  DispId id;
  const char* set;  // what the put throws; a get says "to read." instead
};

class UnknownDispatchId : public ::testing::TestWithParam<UnknownIdRow> {};

TEST_P(UnknownDispatchId, IsAControlErrorForPutAndGet) {
  const UnknownIdRow& r = GetParam();
  EveryKind instruments;
  Control& control = instruments.Of(r.kind);
  const std::string set = r.set;
  // Derives the get message by replacing the last "set." with "read."; each row's text must end in
  // "set.", or rfind returns npos and replace throws.
  std::string read = set;
  read.replace(read.rfind("set."), 4, "read.");
  try {
    control.PutProperty(r.id, Variant::R8(42));
    // Reached only if the put returned. Only ControlError is caught, so an exception of any other
    // type escapes and fails the test.
    ADD_FAILURE() << "put did not throw";
  } catch (const ControlError& e) {
    EXPECT_EQ(e.what(), set);
  }
  try {
    control.GetProperty(r.id);
    ADD_FAILURE() << "get did not throw";
  } catch (const ControlError& e) {
    EXPECT_EQ(e.what(), read);
  }
  // Both failed calls must leave every instrument at rest.
  instruments.ExpectAtRest();
}

INSTANTIATE_TEST_SUITE_P(
    Table, UnknownDispatchId,
    ::testing::Values(UnknownIdRow{"GaugeGivenTheDisplaysId", EveryKind::kGauge, 4204,
                                   "The gauge has no property with dispatch id 4204 to set."},
                      UnknownIdRow{"GaugeGivenAnIdNoControlHas", EveryKind::kGauge, 7777,
                                   "The gauge has no property with dispatch id 7777 to set."},
                      UnknownIdRow{
                          "DisplayGivenTheOdometersId", EveryKind::kDisplay, 9,
                          "The numeric display has no property with dispatch id 9 to set."},
                      UnknownIdRow{"LampGivenTheGaugesId", EveryKind::kLamp, 65,
                                   "The lamp has no property with dispatch id 65 to set."},
                      UnknownIdRow{"OdometerGivenTheDisplaysId", EveryKind::kOdometer, 4204,
                                   "The odometer has no property with dispatch id 4204 to set."},
                      // The caption is never driven: it has no property at all.
                      UnknownIdRow{"CaptionGivenTheLampsId", EveryKind::kCaption, 1,
                                   "The caption has no property with dispatch id 1 to set."}),
    RowName());

// The wrappers' dispatch ids and types reach the widgets that answer them.
TEST(Wrappers, DriveThePaintedInstruments) {
  AngularGauge gauge(TestGauge());
  AnalogDisplay display(DisplayLook{.units = " PSI", .decimals = 2});
  LedRectangle lamp(LampLook{});
  Odometer odo(OdometerLook{});
  CiAngularGaugeX wg;
  CiAnalogDisplayX wd;
  CiLedRectangleX wl;
  CiOdometerX wo;
  wg.Attach(&gauge);
  wd.Attach(&display);
  wl.Attach(&lamp);
  wo.Attach(&odo);

  wg.SetPointerValue(62.5);
  wd.SetShownValue(23.75);
  // SetLampLit takes an integer flag here, where PutProperty on the lamp takes a Bool.
  wl.SetLampLit(7);  // any non-zero flag is true
  wo.SetShownValue(12873.6);

  EXPECT_EQ(gauge.pointerValue(), 62.5);
  // The units are appended as given, so they carry their own leading space.
  EXPECT_EQ(display.text(), "23.75 PSI");
  EXPECT_TRUE(lamp.lit());
  // 12873.6 reads 12873: the counter truncates, as in the OdometerCounter rows.
  EXPECT_EQ(odo.counter(), 12873);
  wl.SetLampLit(0);
  EXPECT_FALSE(lamp.lit());
}

struct FormatRow : NamedRow {
  double v;
  int decimals;
  const char* units;
  const char* text;
};

class DisplayFormat : public ::testing::TestWithParam<FormatRow> {};

TEST_P(DisplayFormat, ShowsTheNumberThenItsUnits) {
  const FormatRow& r = GetParam();
  EXPECT_EQ(AnalogDisplay::FormatValue(r.v, r.decimals, QString::fromUtf8(r.units)),
            QString::fromUtf8(r.text));
}

// The rows pin the rules: 87.6 at 0 decimals rounds to 88; -0.001 at 2 decimals rounds to zero and
// loses its minus sign; NaN and infinity both show "--" but keep their units.
INSTANTIATE_TEST_SUITE_P(
    Table, DisplayFormat,
    ::testing::Values(FormatRow{"TwoDecimalsOnADial", 1500, 2, " RPM", "1500.00 RPM"},
                      FormatRow{"RoundsToNearest", 23.456, 2, " PSI", "23.46 PSI"},
                      FormatRow{"ClearedTransmissionTemp", -459.4, 1, " F", "-459.4 F"},
                      FormatRow{"NoDecimals", 87.6, 0, " %", "88 %"},
                      FormatRow{"TinyNegativeReadsZero", -0.001, 2, " F", "0.00 F"},
                      FormatRow{"NegativeZeroReadsZero", -0.0, 1, " mile", "0.0 mile"},
                      FormatRow{"NotANumberReadsDashes", kNaN, 2, " V", "-- V"},
                      FormatRow{"InfinityReadsDashes", std::numeric_limits<double>::infinity(), 2,
                                " MPG", "-- MPG"}),
    RowName());

TEST(AnalogDisplay, RepaintsOnlyWhenTheShownTextChanges) {
  Counted<AnalogDisplay> d(DisplayLook{.units = " PSI", .decimals = 2});
  ShowSettled(d, {107, 21});
  // Before any write, the display already shows its rest value in full format.
  EXPECT_EQ(d.text(), "0.00 PSI");

  EXPECT_GE(PaintsAfter(d, [&] { d.PutProperty(4204, Variant::R8(12.34)); }), 1);
  EXPECT_EQ(d.text(), "12.34 PSI");
  EXPECT_EQ(PaintsAfter(d, [&] { d.PutProperty(4204, Variant::R8(12.34)); }), 0) << "same value";
  // A new value that reads the same at two decimals: held, not repainted.
  EXPECT_EQ(PaintsAfter(d, [&] { d.PutProperty(4204, Variant::R8(12.3412)); }), 0);
  // The exact value is still stored and read back, though nothing was repainted.
  EXPECT_EQ(d.shownValue(), 12.3412);
  EXPECT_EQ(d.GetProperty(4204), Variant::R8(12.3412));
}

TEST(AnalogDisplay, ALongNumberShrinksToFitRatherThanBeingCut) {
  AnalogDisplay d(DisplayLook{.units = " mile", .digitPixels = 11, .decimals = 1});
  d.resize(90, 18);
  d.PutProperty(4204, Variant::R8(12.5));
  // At a width of 90 the short text keeps the configured pixel size of 11.
  EXPECT_EQ(d.textFont().pixelSize(), 11);
  d.PutProperty(4204, Variant::R8(987654321.5));
  EXPECT_EQ(d.text(), "987654321.5 mile");
  // The long text gets a smaller pixel size, just enough that its advance fits the 90-pixel width,
  // rather than being clipped.
  EXPECT_LT(d.textFont().pixelSize(), 11);
  EXPECT_LE(QFontMetricsF(d.textFont()).horizontalAdvance(d.text()), 90.0);
}

TEST(LedRectangle, SwitchesBetweenLitAndDarkAndRepaintsOnlyOnAChange) {
  Counted<LedRectangle> lamp(LampLook{.text = "Red Stop"});
  ShowSettled(lamp, {72, 24});
  EXPECT_FALSE(lamp.lit());
  // The lamp starts dark, so writing false changes nothing and paints nothing.
  EXPECT_EQ(PaintsAfter(lamp, [&] { lamp.PutProperty(1, Variant::Bool(false)); }), 0);
  EXPECT_GE(PaintsAfter(lamp, [&] { lamp.PutProperty(1, Variant::Bool(true)); }), 1);
  EXPECT_TRUE(lamp.lit());
  EXPECT_EQ(lamp.GetProperty(1), Variant::Bool(true));
  EXPECT_EQ(PaintsAfter(lamp, [&] { lamp.PutProperty(1, Variant::Bool(true)); }), 0);
  EXPECT_GE(PaintsAfter(lamp, [&] { lamp.PutProperty(1, Variant::Bool(false)); }), 1);
  EXPECT_FALSE(lamp.lit());
}

struct DarkRow : NamedRow {
  Rgb lit;
  int percent;
  Rgb dark;
};

class LampDark : public ::testing::TestWithParam<DarkRow> {};

TEST_P(LampDark, DimsTheLitColour) {
  LampLook look{.lit = GetParam().lit, .darkPercent = GetParam().percent};
  // Each channel is scaled by the percent and rounded to nearest: 255 x 25 / 100 = 63.75 gives 64.
  // A percent over 100 stays at the lit colour rather than brightening it, and 0 gives black.
  EXPECT_EQ(LedRectangle::DarkColor(look), GetParam().dark);
}

INSTANTIATE_TEST_SUITE_P(
    Table, LampDark,
    ::testing::Values(DarkRow{"RedQuarter", {255, 0, 0}, 25, {64, 0, 0}},
                      DarkRow{"CruiseBlackWhenDark", {0, 255, 0}, 0, {0, 0, 0}},
                      DarkRow{"OverHundredIsLit", {255, 255, 0}, 150, {255, 255, 0}}),
    RowName());

struct CounterRow : NamedRow {
  double v;
  int digits, decimals;
  int64_t counter;
};

class OdometerCounter : public ::testing::TestWithParam<CounterRow> {};

TEST_P(OdometerCounter, TurnsLikeAMechanicalCounter) {
  const CounterRow& r = GetParam();
  // The rows show that the value is scaled by 10 to the power of decimals and then truncated. For
  // example, 418.97 with 1 decimal becomes 4189.7, which gives 4189. The result is capped at
  // digits nines: 1,000,000 with 1 decimal would be 10,000,000, so it holds at 9,999,999. Negative
  // values and NaN read 0.
  EXPECT_EQ(Odometer::CounterFor(r.v, r.digits, r.decimals), r.counter);
}

INSTANTIATE_TEST_SUITE_P(Table, OdometerCounter,
                         ::testing::Values(CounterRow{"Zero", 0, 7, 0, 0},
                                           CounterRow{"TruncatesNotRounds", 12873.99, 7, 0, 12873},
                                           CounterRow{"LastWholeValue", 9999999.0, 7, 0, 9999999},
                                           CounterRow{"OverflowHoldsAtAllNines", 12345678.0, 7, 0,
                                                      9999999},
                                           CounterRow{"HugeHoldsAtAllNines", 1e300, 7, 0, 9999999},
                                           CounterRow{"NegativeReadsZero", -3.0, 7, 0, 0},
                                           CounterRow{"NotANumberReadsZero", kNaN, 7, 0, 0},
                                           CounterRow{"TenthsDrum", 418.97, 7, 1, 4189},
                                           CounterRow{"TenthsOverflow", 1000000.0, 7, 1, 9999999}),
                         RowName());

TEST(Odometer, RepaintsOnlyWhenADrumTurns) {
  Counted<Odometer> odo(OdometerLook{});
  ShowSettled(odo, {108, 20});
  EXPECT_GE(PaintsAfter(odo, [&] { odo.PutProperty(9, Variant::R8(12.3)); }), 1);
  EXPECT_EQ(odo.counter(), 12);
  // The hours creep on but the whole hour does not turn: nothing to paint.
  EXPECT_EQ(PaintsAfter(odo, [&] { odo.PutProperty(9, Variant::R8(12.7)); }), 0);
  EXPECT_EQ(odo.shownValue(), 12.7);
  EXPECT_EQ(odo.GetProperty(9), Variant::R8(12.7));
  EXPECT_GE(PaintsAfter(odo, [&] { odo.PutProperty(9, Variant::R8(13.0)); }), 1);
}

}  // namespace
}  // namespace dashvell
