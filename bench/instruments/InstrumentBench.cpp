// The refresh pass writes every display, odometer and lamp ten times a second
// whether or not the value changed, so an unchanged write must cost next to
// nothing; a changed one schedules a repaint of just what moved.
#include <benchmark/benchmark.h>

#include <QApplication>

#include "app/DashTemplate.h"
#include "platform/instruments/AnalogDisplay.h"
#include "platform/instruments/AngularGauge.h"
#include "platform/instruments/LedRectangle.h"
#include "platform/instruments/Odometer.h"

namespace dashvell {
namespace {

// The dashboard's own looks: the tachometer (0 to 8), its readout, a red stop
// lamp and an odometer.
const GaugeLook& BenchGauge() {
  return DashLook<GaugeLook>(kIdcTachometer);
}
const DisplayLook& BenchDisplay() {
  return DashLook<DisplayLook>(kIdcRpmReadout);
}
const LampLook& BenchLamp() {
  return DashLook<LampLook>(kIdcEngineRedLamp);
}
const OdometerLook& BenchOdometer() {
  return DashLook<OdometerLook>(kIdcHoursOdometer);
}

// Shows the widget and lets its first paint (and its cache) happen.
template <typename W>
void Settle(W& w, int width, int height) {
  w.resize(width, height);
  w.show();
  QApplication::processEvents();
}

// Writes that change nothing shown.
template <typename W, typename Look>
void Unchanged(benchmark::State& state, const Look& look, DispId id, Variant v, int w, int h) {
  W widget(look);
  Settle(widget, w, h);
  widget.PutProperty(id, v);
  QApplication::processEvents();
  for (auto _ : state) {
    widget.PutProperty(id, v);
    benchmark::ClobberMemory();
  }
}

// Writes that alternate between two shown values: the property, the check and
// the scheduled repaint, without the paint itself (Qt merges pending updates).
template <typename W, typename Look>
void Changed(benchmark::State& state, const Look& look, DispId id, Variant a, Variant b, int w,
             int h) {
  W widget(look);
  Settle(widget, w, h);
  bool flip = false;
  for (auto _ : state) {
    widget.PutProperty(id, flip ? a : b);
    flip = !flip;
    benchmark::ClobberMemory();
  }
  QApplication::processEvents();
}

void BM_GaugeUnchanged(benchmark::State& s) {
  Unchanged<AngularGauge>(s, BenchGauge(), AngularGauge::kPointerValue, Variant::R8(3.2), 160, 160);
}
void BM_GaugeChanged(benchmark::State& s) {
  Changed<AngularGauge>(s, BenchGauge(), AngularGauge::kPointerValue, Variant::R8(3.2),
                        Variant::R8(3.3), 160, 160);
}
void BM_DisplayUnchanged(benchmark::State& s) {
  Unchanged<AnalogDisplay>(s, BenchDisplay(), AnalogDisplay::kShownValue, Variant::R8(1500), 108,
                           21);
}
void BM_DisplayChanged(benchmark::State& s) {
  Changed<AnalogDisplay>(s, BenchDisplay(), AnalogDisplay::kShownValue, Variant::R8(1500),
                         Variant::R8(1512.25), 108, 21);
}
void BM_LampUnchanged(benchmark::State& s) {
  Unchanged<LedRectangle>(s, BenchLamp(), LedRectangle::kLit, Variant::Bool(true), 72, 24);
}
void BM_LampChanged(benchmark::State& s) {
  Changed<LedRectangle>(s, BenchLamp(), LedRectangle::kLit, Variant::Bool(true),
                        Variant::Bool(false), 72, 24);
}
void BM_OdometerUnchanged(benchmark::State& s) {
  Unchanged<Odometer>(s, BenchOdometer(), Odometer::kShownValue, Variant::R8(12873.6), 108, 20);
}
void BM_OdometerChanged(benchmark::State& s) {
  Changed<Odometer>(s, BenchOdometer(), Odometer::kShownValue, Variant::R8(12873.6),
                    Variant::R8(12874.1), 108, 20);
}

// A pointer move painted at 160 x 160 logical pixels, then painted by `paint`.
template <typename Paint>
void GaugeMove(benchmark::State& state, Paint paint) {
  AngularGauge g(BenchGauge());
  Settle(g, 160, 160);
  double v = 0;
  for (auto _ : state) {
    v = v >= 8 ? 0 : v + 0.05;
    g.PutProperty(AngularGauge::kPointerValue, Variant::R8(v));
    paint(g);
  }
}

// A synchronous repaint of the whole gauge (face blit, pointer, hub).
void BM_GaugeMoveRepaintWhole(benchmark::State& state) {
  GaugeMove(state, [](AngularGauge& g) { g.repaint(); });
}

// The same move as the event loop paints it: only the area the pointer left
// and entered.
void BM_GaugeMovePaintDirty(benchmark::State& state) {
  GaugeMove(state, [](AngularGauge&) { QApplication::processEvents(); });
}

// A lamp switching state and painted: one cached pixmap blitted.
void BM_LampTogglePainted(benchmark::State& state) {
  LedRectangle lamp(BenchLamp());
  Settle(lamp, 72, 24);
  bool on = false;
  for (auto _ : state) {
    on = !on;
    lamp.PutProperty(LedRectangle::kLit, Variant::Bool(on));
    lamp.repaint();
  }
}

BENCHMARK(BM_GaugeUnchanged);
BENCHMARK(BM_GaugeChanged);
BENCHMARK(BM_DisplayUnchanged);
BENCHMARK(BM_DisplayChanged);
BENCHMARK(BM_LampUnchanged);
BENCHMARK(BM_LampChanged);
BENCHMARK(BM_OdometerUnchanged);
BENCHMARK(BM_OdometerChanged);
BENCHMARK(BM_GaugeMoveRepaintWhole)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GaugeMovePaintDirty)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LampTogglePainted)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace dashvell
