// A rendered gauge, sampled by pixel: the white pointer lies along the angle
// its value maps to, and not along other directions.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>

#include "platform/instruments/AngularGauge.h"
#include "platform/instruments/GaugeGeometry.h"
#include "tests/support/NamedRows.h"

namespace dashvell {
namespace {

struct PointerRow : NamedRow {
  double value;
  double angle;  // where the pointer must lie
};

bool IsPointerWhite(QRgb c) {
  return qRed(c) > 200 && qGreen(c) > 200 && qBlue(c) > 200;
}
bool IsDark(QRgb c) {
  return qRed(c) < 90 && qGreen(c) < 90 && qBlue(c) < 90;
}

class GaugeRender : public ::testing::TestWithParam<PointerRow> {};

TEST_P(GaugeRender, PointerLiesAlongItsAngle) {
  GaugeLook look;  // 0 to 100, no bands or labels in the way
  look.min = 0;
  look.max = 100;
  AngularGauge g(look);
  g.resize(160, 160);
  g.PutProperty(AngularGauge::kPointerValue, Variant::R8(GetParam().value));
  QImage img = g.grab().toImage();
  ASSERT_EQ(img.width(), 160);

  gauge::Dial d = gauge::FitDial(160, 160);
  // Between the hub and the mark numbers, where only the pointer is white.
  for (double f : {0.25, 0.35, 0.45, 0.55}) {
    gauge::Point on = gauge::PolarPoint(d.centre, d.radius * f, GetParam().angle);
    EXPECT_TRUE(IsPointerWhite(img.pixel(int(on.x), int(on.y))))
        << "radius " << f << " at (" << on.x << ", " << on.y << ")";
    for (double away : {60.0, 150.0, -90.0}) {
      gauge::Point off = gauge::PolarPoint(d.centre, d.radius * f, GetParam().angle + away);
      EXPECT_TRUE(IsDark(img.pixel(int(off.x), int(off.y))))
          << "radius " << f << ", " << away << " degrees off the pointer";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Table, GaugeRender,
                         ::testing::Values(PointerRow{"AtRestLowerLeft", 0, 225},
                                           PointerRow{"MidScaleStraightUp", 50, 90},
                                           PointerRow{"QuarterUpperLeft", 25, 157.5},
                                           PointerRow{"ThreeQuartersUpperRight", 75, 22.5},
                                           PointerRow{"BeyondTheScaleAtTheEnd", 250, -45}),
                         RowName());

// What the window system was last given for a shown widget: the sum of every
// partial repaint, where grab() would paint the whole widget afresh.
QImage OnScreen(QWidget& w) {
  QApplication::processEvents();
  return w.screen()->grabWindow(w.winId()).toImage().convertToFormat(QImage::Format_RGB32);
}

// A pointer that moves repaints only the area it leaves and enters, and the hub
// comes from a sprite that a resize rebuilds: neither may leave a trace.
TEST(GaugeRender, MovesAndResizesLeaveNoTrace) {
  GaugeLook look;
  look.min = 0;
  look.max = 100;
  look.large = true;
  AngularGauge moved(look);
  moved.resize(160, 160);
  moved.show();
  QApplication::processEvents();
  for (double v : {10.0, 80.0, 35.0, 35.5, 99.0, 0.0}) {
    moved.PutProperty(AngularGauge::kPointerValue, Variant::R8(v));
    QApplication::processEvents();
  }
  // A wider control moves the dial's centre onto a half pixel; the hub keeps its size.
  moved.resize(171, 160);
  QApplication::processEvents();
  moved.PutProperty(AngularGauge::kPointerValue, Variant::R8(42));
  const QImage afterMoves = OnScreen(moved);

  AngularGauge fresh(look);
  fresh.resize(171, 160);
  fresh.PutProperty(AngularGauge::kPointerValue, Variant::R8(42));
  fresh.show();
  const QImage painted = OnScreen(fresh);
  ASSERT_EQ(afterMoves.size(), QSize(171, 160));
  EXPECT_TRUE(afterMoves == painted);
}

TEST(LayerCache, RebuildsOnlyForANewSizeOrPixelRatio) {
  LayerCache cache;
  int paints = 0;
  auto paint = [&](QPainter&) { ++paints; };
  const QPixmap& a = cache.Get({40, 30}, 1.0, paint);
  EXPECT_EQ(a.width(), 40);
  cache.Get({40, 30}, 1.0, paint);
  EXPECT_EQ(paints, 1);
  // At a device pixel ratio of 2 the layer has twice the pixels, for crisp edges.
  const QPixmap& b = cache.Get({40, 30}, 2.0, paint);
  EXPECT_EQ(paints, 2);
  EXPECT_EQ(b.width(), 80);
  EXPECT_EQ(b.height(), 60);
  EXPECT_EQ(b.devicePixelRatio(), 2.0);
  cache.Get({50, 30}, 2.0, paint);
  EXPECT_EQ(paints, 3);
  EXPECT_EQ(cache.builds(), 3);
}

}  // namespace
}  // namespace dashvell
