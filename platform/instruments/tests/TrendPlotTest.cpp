// The trend plot rendered and sampled by pixel: an hour at 100 Hz drawn 800
// device pixels wide keeps a one-sample spike in its column at its height, a
// flat line stays one pixel, a gap draws nothing; the static layer survives
// the live scroll; a paused view holds while data arrives.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <cmath>

#include "platform/instruments/TrendPlot.h"
#include "tests/support/NamedRows.h"

namespace dashvell {
namespace {

using trends::TraceBuffer;
using trends::TrendMs;

constexpr TrendMs kHour = 3'600'000;
const QColor kYellow(255, 255, 0);

bool IsTrace(QRgb c) {
  return qRed(c) > 200 && qGreen(c) > 200 && qBlue(c) < 60;
}

// The plot area begins 50 px from the left (the value axis) and ends 12 px
// from the right; it is 4 px from the top and 18 px from the bottom (the
// time axis). 862 x 300 gives an area of 800 x 278 at (50, 4).
struct Fixture {
  TraceBuffer samples;
  TrendPlot plot;

  explicit Fixture(double (*series)(TrendMs)) {
    for (TrendMs t = 0; t < kHour; t += 10) {
      samples.Push(t, series(t));
    }
    plot.resize(862, 300);
    plot.SetSpan(kHour);
    // The view's last column holds the right edge: this puts the hour from
    // 0 in its 800 columns.
    plot.SetNow(kHour - 1);
    // A dial's scale, 0 to 50: 50 is at y 4 and 10 at
    // 4 + (50 - 10) / 50 x 277 = 225.6, so y 226.
    plot.SetTraces({{&samples, QStringLiteral("S"), {}, kYellow, 0.0, 50.0}});
  }
  QImage Image() { return plot.grab().toImage(); }
};

double Spike(TrendMs t) {
  return t == 1'234'560 ? 50 : 10;
}

TEST(TrendPlot, ASpikeOfOneSampleInAnHourIsInItsColumnAtItsHeight) {
  Fixture f(Spike);
  ASSERT_EQ(f.plot.PlotArea(), QRect(50, 4, 800, 278));
  const QImage img = f.Image();
  // 1,234,560 ms of 3,600,000 over 800 columns: column 274, at x 324.
  EXPECT_TRUE(IsTrace(img.pixel(324, 4))) << "the spike's top, at 50";
  EXPECT_TRUE(IsTrace(img.pixel(324, 120))) << "the spike's body";
  EXPECT_TRUE(IsTrace(img.pixel(324, 226))) << "its foot on the line";
  for (int x : {323, 325}) {
    EXPECT_FALSE(IsTrace(img.pixel(x, 4))) << x;
    EXPECT_FALSE(IsTrace(img.pixel(x, 120))) << x;
  }
}

TEST(TrendPlot, AFlatLineIsOnePixelHigh) {
  Fixture f([](TrendMs) { return 10.0; });
  const QImage img = f.Image();
  for (int x : {60, 300, 500, 849}) {
    EXPECT_TRUE(IsTrace(img.pixel(x, 226))) << x;
    EXPECT_FALSE(IsTrace(img.pixel(x, 225))) << x;
    EXPECT_FALSE(IsTrace(img.pixel(x, 227))) << x;
  }
}

TEST(TrendPlot, AGapDrawsNothing) {
  // "n/a" from 1,800,000 to 1,809,990: columns 400 and 401 (x 450, 451).
  Fixture f([](TrendMs t) { return t >= 1'800'000 && t < 1'810'000 ? NAN : 10.0; });
  const QImage img = f.Image();
  EXPECT_TRUE(IsTrace(img.pixel(449, 226)));
  EXPECT_FALSE(IsTrace(img.pixel(450, 226)));
  EXPECT_FALSE(IsTrace(img.pixel(451, 226)));
  EXPECT_TRUE(IsTrace(img.pixel(452, 226)));
}

TEST(TrendPlot, TheCursorReadsTheTimeAndTheValueUnderIt) {
  Fixture f(Spike);
  // x 324 is column 274: 274 x 4500 = 1,233,000 ms.
  f.plot.SetCursorX(324);
  ASSERT_TRUE(f.plot.CursorTime());
  EXPECT_EQ(*f.plot.CursorTime(), 1'233'000);
  EXPECT_EQ(f.plot.CursorValue(0), 10.0f);
  f.plot.SetCursorX(20);  // over the axis: no cursor
  EXPECT_FALSE(f.plot.CursorTime());
}

TEST(TrendPlot, TheStaticLayerSurvivesTheLiveScroll) {
  Fixture f(Spike);
  f.plot.SetSpan(60'000);
  f.Image();
  const int builds = f.plot.staticBuilds();
  for (TrendMs now = kHour; now < kHour + 2000; now += 100) {
    f.plot.SetNow(now);
    f.Image();
  }
  EXPECT_EQ(f.plot.staticBuilds(), builds) << "a fixed scale: nothing static moved";
  f.plot.resize(700, 300);
  f.Image();
  EXPECT_EQ(f.plot.staticBuilds(), builds + 1);
}

TEST(TrendPlot, PausedTheViewHoldsWhileDataArrives) {
  Fixture f([](TrendMs) { return 10.0; });
  f.plot.SetSpan(10'000);
  f.plot.SetPaused(true);
  const QImage before = f.Image();
  const TrendMs right = f.plot.RightEdge();
  for (TrendMs t = kHour; t <= kHour + 5000; t += 10) f.samples.Push(t, 40);
  f.plot.SetNow(kHour + 5000);
  EXPECT_EQ(f.plot.RightEdge(), right);
  EXPECT_EQ(f.Image(), before);
  // Dragged back a second, then live again: the new values show.
  f.plot.ScrollTo(right - 1000);
  EXPECT_EQ(f.plot.RightEdge(), right - 1000);
  f.plot.SetPaused(false);
  EXPECT_EQ(f.plot.RightEdge(), kHour + 5000);
  EXPECT_NE(f.Image(), before);
  // Never dragged before the oldest sample kept, nor after now. The ring
  // holds 360,448 samples of the 360,501 pushed: the oldest is at 530 ms.
  f.plot.ScrollTo(-kHour);
  EXPECT_EQ(f.plot.LeftEdge(), 530);
  f.plot.ScrollTo(2 * kHour);
  EXPECT_EQ(f.plot.RightEdge(), kHour + 5000);
}

// A recording's play position: "now" is the recording's end, and a view
// that is not paused keeps the position in its middle, from the start to
// the end; the position is a red line at its column. An hour from 0 and a
// minute's span over 800 columns: the view's last column holds its right
// edge R, its first is floor(R x 800 / 60,000) - 799, and the position's x
// is 50 + floor(position x 800 / 60,000) - that.
struct PlayRow : NamedRow {
  TrendMs position;
  TrendMs right;  // the view's right edge
  int x;          // the line's
};

class TrendPlotPlay : public ::testing::TestWithParam<PlayRow> {};

bool IsPlayLine(QRgb c) {
  return qRed(c) > 200 && qGreen(c) < 80 && qBlue(c) < 80;
}

TEST_P(TrendPlotPlay, TheViewKeepsThePlayPositionInSightAndDrawsIt) {
  const PlayRow& row = GetParam();
  Fixture f([](TrendMs) { return 10.0; });
  f.plot.SetSpan(60'000);
  f.plot.SetPlayPosition(row.position);
  EXPECT_EQ(f.plot.RightEdge(), row.right);
  const QImage img = f.Image();
  EXPECT_TRUE(IsPlayLine(img.pixel(row.x, 120))) << "the line at x " << row.x;
  for (int x : {row.x - 8, row.x + 8}) EXPECT_FALSE(IsPlayLine(img.pixel(x, 120))) << x;
  // Paused, the view stays while the position moves on, and the line with it.
  f.plot.SetPaused(true);
  f.plot.SetPlayPosition(row.position + 1500);
  EXPECT_EQ(f.plot.RightEdge(), row.right);
  // 1.5 s is 20 columns further.
  EXPECT_TRUE(IsPlayLine(f.Image().pixel(row.x + 20, 120)));
}

INSTANTIATE_TEST_SUITE_P(
    Rows, TrendPlotPlay,
    ::testing::Values(
        // max(15,000 + 30,000, 0 + 60,000): the first minute; column 200 of 1 to 800.
        PlayRow{{"NearTheStartTheViewStartsAtTheRecordingsStart"}, 15'000, 60'000, 249},
        // 1,830,000: columns 23,601 to 24,400; the position's is 24,000.
        PlayRow{{"InTheMiddleThePositionIsMidView"}, 1'800'000, 1'830'000, 449},
        // 3,610,000 held at the end, 3,599,999: columns 47,200 to 47,999;
        // the position's is 47,733.
        PlayRow{{"NearTheEndTheViewEndsAtTheRecordingsEnd"}, 3'580'000, kHour - 1, 583}),
    RowName());

// At a device pixel ratio of 2 (QT_SCALE_FACTOR=2, as ctest runs this case)
// a column is half a logical pixel: the spike is one device pixel wide, and
// a flat line two device pixels (one logical pixel) high, all opaque.
TEST(TrendPlotRatio2, CrispAtTwiceThePixels) {
  Fixture f(Spike);
  if (f.plot.devicePixelRatioF() != 2) GTEST_SKIP() << "needs QT_SCALE_FACTOR=2";
  const QImage img = f.Image();
  ASSERT_EQ(img.width(), 2 * 862);
  // Device column 548 of 1600, at device x 100 + 548.
  EXPECT_TRUE(IsTrace(img.pixel(648, 50)));
  EXPECT_FALSE(IsTrace(img.pixel(647, 50)));
  EXPECT_FALSE(IsTrace(img.pixel(649, 50)));
  // The lane's device rows are 8 to 563; a line two rows high leaves 8 to
  // 562 for the scale: 10 is at 8 + 40 / 50 x 554 = 451.2, rows 451 and 452.
  for (int y : {451, 452}) {
    const QRgb c = img.pixel(300, y);
    EXPECT_EQ(QColor(c), kYellow) << y;
  }
  EXPECT_FALSE(IsTrace(img.pixel(300, 450)));
  EXPECT_FALSE(IsTrace(img.pixel(300, 453)));
}

}  // namespace
}  // namespace dashvell
