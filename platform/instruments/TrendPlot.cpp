// The trend plot. A full repaint is the static layer's blit, a dozen time
// lines and labels, and per trace one decimation into device pixel columns
// (from the ring's summaries, not its samples) drawn as one batch of
// rectangles; the cursor repaints only the strip and the box it leaves and
// enters.
#include "platform/instruments/TrendPlot.h"

#include <QFontMetrics>
#include <QLine>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

namespace dashvell {

using trends::Summary;
using trends::TimeColumns;
using trends::TrendMs;
using trends::ValueAxis;

namespace {

// PlotArea's left margin is this times the number of value axes. Separate lanes give 50 px; shared
// axes with two distinct units give 100 px.
constexpr int kAxisWidth = 50;  // the value labels left of the plot
constexpr int kTimeAxisHeight = 18;
constexpr int kTop = 4;
constexpr int kRight = 12;
constexpr int kLaneGap = 6;
// Prepare asks NiceAxis for max(2, pixels / 34) grid lines, so a 340 px lane asks for 10 and a 40
// px lane still asks for 2.
constexpr int kGridPixels = 34;  // value grid lines at least this far apart
constexpr int kTimeGridPixels = 90;
// TickMs clamps the span's milliseconds per device pixel into [40, 1000]. A 60 s span over 600
// device pixels gives 100 ms; 10 s over 1200 pixels would give 8 and is raised to 40.
constexpr int kTickMinMs = 40;  // a live view moves at most 25 times a second
constexpr int kTickMaxMs = 1000;

const QColor kFrame(80, 80, 80);
const QColor kGrid(38, 38, 38);
const QColor kLabel(190, 190, 190);
const QColor kCursor(220, 220, 220);
// A recording's play position: red, as no trace is.
const QColor kPlayPosition(230, 40, 40);
// Black at alpha 200 behind the legends and the cursor box, so the traces under them still show
// faintly.
const QColor kBox(0, 0, 0, 200);

QString AxisLabel(double v, int decimals) {
  // -0 reads as 0.
  if (std::fabs(v) < 1e-12) v = 0;
  // Fixed-point with exactly `decimals` digits, so every label on one axis has the same width.
  return QString::number(v, 'f', decimals);
}

}  // namespace

TrendPlot::TrendPlot(QWidget* parent)
    : QWidget(parent), font_(InstrumentFont(11, false)), smallFont_(InstrumentFont(10, false)) {
  // paintEvent copies every dirty pixel with Source composition, so Qt need not clear the
  // background first.
  setAttribute(Qt::WA_OpaquePaintEvent);
  // Without tracking, mouseMoveEvent would only arrive with a button held and the cursor would not
  // follow a hovering mouse.
  setMouseTracking(true);
  setFocusPolicy(Qt::WheelFocus);
}

TrendPlot::~TrendPlot() = default;

void TrendPlot::SetTraces(std::vector<Trace> traces) {
  // Traces past kMaxTraces are dropped from the end of the list.
  if (traces.size() > size_t(kMaxTraces)) traces.resize(size_t(kMaxTraces));
  traces_ = std::move(traces);
  // The column caches hold decimations of the old traces' buffers, so they go too. PaintTraces
  // resizes the vector again on the next paint.
  caches_.clear();
  Invalidate();
  // The readings under the cursor belong to the new traces.
  emit cursorMoved();
}

void TrendPlot::SetSharedAxes(bool shared) {
  if (shared == shared_) return;
  shared_ = shared;
  Invalidate();
  emit viewChanged();
}

void TrendPlot::SetSpan(TrendMs span) {
  // The span is snapped to a known step first, so asking again for the current span after snapping
  // is a no-op.
  span = trends::NearestSpan(span);
  if (span == span_) return;
  span_ = span;
  // Only the view figures are marked stale here. Prepare itself invalidates the static layer if
  // the new span changes an axis.
  prepared_ = false;
  // A paused edge is held where ScrollTo would put it, so a wider span cannot reach before the
  // oldest kept sample or past now.
  if (paused_) right_ = std::clamp(right_, std::min(now_, OldestKept() + span_), now_);
  update();
  emit viewChanged();
}

void TrendPlot::SetNow(TrendMs now) {
  if (now == now_) return;
  now_ = now;
  // Live, the view moves with now, so its figures and the time under an unmoved cursor both
  // change.
  if (!paused_) {
    prepared_ = false;
    update();
    if (cursorX_) emit cursorMoved();
  } else if (OldestKept() > LeftEdge()) {
    // The ring let go of samples the paused view shows.
    prepared_ = false;
    // Paused, nothing else redraws, since the view's edges do not depend on now_.
    update();
  }
}

void TrendPlot::SetWallClock(const trends::WallClockBase& base) {
  wall_ = base;
}

void TrendPlot::SetPlayPosition(std::optional<TrendMs> at) {
  if (at == play_) return;
  play_ = at;
  // Live, FollowedEdge depends on play_, so the view itself moves; paused, only the red line is
  // repainted.
  if (!paused_) prepared_ = false;
  update();
  if (cursorX_ && !paused_) emit cursorMoved();
}

TrendMs TrendPlot::FollowedEdge() const {
  if (!play_) return now_;
  // Centres the play position but never starts before the oldest kept sample or ends after now.
  // Example: now 100000, span 60000, oldest 0. Play at 10000 gives max(40000, 60000) = 60000. Play
  // at 80000 gives max(110000, 60000), which min cuts to 100000.
  return std::min(now_, std::max(*play_ + span_ / 2, OldestKept() + span_));
}

void TrendPlot::SetPaused(bool paused) {
  if (paused == paused_) return;
  // Read before paused_ flips, while RightEdge still follows, so pausing freezes the view exactly
  // where it was. Going live ignores right_.
  right_ = FollowedEdge();
  paused_ = paused;
  prepared_ = false;
  update();
  emit viewChanged();
}

void TrendPlot::ScrollTo(TrendMs right) {
  // The lower bound is wrapped in min(now_, ...) so it never exceeds the upper bound when less
  // than one span has been kept; std::clamp needs lo <= hi.
  right = std::clamp(right, std::min(now_, OldestKept() + span_), now_);
  // A live view scrolled to the same edge still falls through, because scrolling always pauses.
  if (paused_ && right == right_) return;
  paused_ = true;
  right_ = right;
  prepared_ = false;
  update();
  emit viewChanged();
  emit cursorMoved();
}

TrendMs TrendPlot::OldestKept() const {
  // Starts from now_, so with no samples in any trace the result is now_ and the scroll range
  // collapses to now.
  TrendMs oldest = now_;
  for (const Trace& t : traces_) {
    if (t.samples && !t.samples->Empty()) oldest = std::min(oldest, t.samples->OldestTime());
  }
  return oldest;
}

int TrendPlot::TickMs() const {
  // At least one pixel, so a zero-width widget cannot divide by zero.
  const double pixels = std::max(1.0, PlotArea().width() * devicePixelRatioF());
  return std::clamp(int(double(span_) / pixels), kTickMinMs, kTickMaxMs);
}

Summary TrendPlot::VisibleStats(int i) const {
  const Trace& t = traces_[size_t(i)];
  // A trace with no buffer yet reads as an empty summary, which the legend shows as "no data".
  return t.samples ? t.samples->Stats(LeftEdge(), RightEdge()) : Summary{};
}

QRect TrendPlot::PlotArea() const {
  // Shared, one axis column per distinct unit, since traces with the same unit share an axis.
  // Separate lanes keep a single label column.
  int axes = 1;
  if (shared_) {
    std::vector<QString> units;
    for (const Trace& t : traces_) {
      if (std::find(units.begin(), units.end(), t.unit) == units.end()) units.push_back(t.unit);
    }
    axes = std::max(1, int(units.size()));
  }
  const int left = axes * kAxisWidth;
  // Both sizes are held at 1 or more, so the scale divisions below never see zero.
  return QRect(left, kTop, std::max(1, width() - left - kRight),
               std::max(1, height() - kTop - kTimeAxisHeight));
}

QRect TrendPlot::LaneRect(int i) const {
  const QRect area = PlotArea();
  // One rectangle for everything when axes are shared or there is at most one trace.
  if (shared_ || traces_.size() <= 1) return area;
  const int n = int(traces_.size());
  // Equal lanes with gaps between them. Example: area height 458 and 3 traces give (458 - 12) / 3
  // = 148, with lane 1 at top + 154. Rounding down can leave a few rows unused at the bottom.
  const int h = std::max(1, (area.height() - kLaneGap * (n - 1)) / n);
  return QRect(area.left(), area.top() + i * (h + kLaneGap), area.width(), h);
}

ValueAxis TrendPlot::AxisOf(int i) const {
  // Works when called outside a paint, e.g. from Decimals or the tests, by preparing lazily.
  if (!prepared_) Prepare();
  const int a = AxisIndexOf(i);
  // A trace index out of range gets a default ValueAxis.
  return a >= 0 ? axes_[size_t(a)].scale : ValueAxis{};
}

int TrendPlot::AxisIndexOf(int trace) const {
  return trace >= 0 && size_t(trace) < axisOfTrace_.size() ? axisOfTrace_[size_t(trace)] : -1;
}

int TrendPlot::Decimals(int i) const {
  const ValueAxis a = AxisOf(i);
  // Readouts carry one decimal more than the grid labels when the grid step is under 100, but
  // never more than 6.
  return std::min(6, trends::AxisDecimals(a) + (a.step < 100 ? 1 : 0));
}

void TrendPlot::Invalidate() {
  prepared_ = false;
  // Clearing the axes makes the next Prepare find them different from staticAxes_, on top of the
  // direct invalidation below.
  axes_.clear();
  axisOfTrace_.clear();
  static_.Invalidate();
  update();
}

// The figures of the view and the axes they call for. An axis that changes
// (a trace's values left its grid) rebuilds the static layer.
void TrendPlot::Prepare() const {
  prepared_ = true;
  const int n = int(traces_.size());
  stats_.resize(size_t(n));
  // The figures are read in full each time, since the visible window may have moved since the last
  // prepare.
  for (int i = 0; i < n; ++i) stats_[size_t(i)] = VisibleStats(i);

  // Each trace's range: its fixed scale, or what the view shows of it.
  auto rangeOf = [this](int i, double& lo, double& hi) {
    const Trace& t = traces_[size_t(i)];
    if (t.scaleMin && t.scaleMax) {
      lo = std::min(lo, *t.scaleMin);
      hi = std::max(hi, *t.scaleMax);
    } else if (!stats_[size_t(i)].Empty()) {
      lo = std::min(lo, double(stats_[size_t(i)].min));
      hi = std::max(hi, double(stats_[size_t(i)].max));
    }
  };
  auto axisFor = [this](double lo, double hi, bool fixed, int pixels) {
    // Still infinite means no member had a scale or any data.
    if (lo > hi) lo = 0, hi = 1;  // nothing to show yet
    ValueAxis a = trends::NiceAxis(lo, hi, std::max(2, pixels / kGridPixels));
    // NiceAxis's step is kept, but its rounded bounds give way to the exact fixed ones.
    if (fixed && hi > lo) a.lo = lo, a.hi = hi;  // a dial's scale, exactly
    return a;
  };

  std::vector<Axis> axes;
  // Separate lanes give every trace its own axis with the same index. Shared, a trace joins the
  // axis already made for its unit.
  axisOfTrace_.assign(size_t(n), 0);
  for (int i = 0; i < n; ++i) {
    const Trace& t = traces_[size_t(i)];
    int a = int(axes.size());
    if (shared_) {
      for (int k = 0; k < int(axes.size()); ++k) {
        if (axes[size_t(k)].unit == t.unit) a = k;
      }
    }
    // A new axis takes the unit and colour of the first trace that needs it.
    if (a == int(axes.size())) axes.push_back({{}, t.unit, t.colour});
    axisOfTrace_[size_t(i)] = a;
  }
  for (int a = 0; a < int(axes.size()); ++a) {
    double lo = INFINITY, hi = -INFINITY;
    bool fixed = true;
    int members = 0;
    for (int i = 0; i < n; ++i) {
      if (axisOfTrace_[size_t(i)] != a) continue;
      rangeOf(i, lo, hi);
      // The axis counts as fixed only if every member trace has both limits.
      fixed = fixed && traces_[size_t(i)].scaleMin && traces_[size_t(i)].scaleMax;
      ++members;
    }
    // An axis shared by several traces is in neutral grey.
    if (members > 1) axes[size_t(a)].colour = kLabel;
    // In lane mode axis a belongs to trace a, so LaneRect(a) is that trace's lane.
    const int pixels = shared_ ? PlotArea().height() : LaneRect(a).height();
    axes[size_t(a)].scale = axisFor(lo, hi, fixed, pixels);
  }
  axes_ = std::move(axes);
  // Axis equality covers scale, unit and colour. A live scroll that leaves every NiceAxis result
  // the same keeps the cached layer.
  if (axes_ != staticAxes_) {
    staticAxes_ = axes_;
    static_.Invalidate();
  }
}

void TrendPlot::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // The lanes, the columns and the grid spacing all depend on the size.
  prepared_ = false;
  update();
}

// The frame is put together in an image of our own, where the traces are
// written as pixels: a QPainter call per column cost more than the rest of
// the repaint. Only the part the event asks for is put together and shown.
void TrendPlot::paintEvent(QPaintEvent* event) {
  // Called whatever prepared_ says, so every paint uses the view as it is now.
  Prepare();
  const qreal dpr = devicePixelRatioF();
  const QPixmap& layer = static_.Get(size(), dpr, [this](QPainter& sp) { PaintStatic(sp); });
  const QSize device = layer.size();
  // Reallocated only when the device size changes. Otherwise the last frame is kept and only the
  // dirty part is overwritten.
  if (frame_.size() != device) {
    frame_ = QImage(device, QImage::Format_RGB32);
  }
  frame_.setDevicePixelRatio(dpr);
  const QRect dirty = event->rect();
  // The logical dirty rectangle grows outward to whole device pixels. At ratio 1.5, x 3..6 becomes
  // floor(4.5) = 4 to ceil(10.5) - 1 = 10.
  const QRect dirtyDevice(
      QPoint(int(std::floor(dirty.left() * dpr)), int(std::floor(dirty.top() * dpr))),
      QPoint(int(std::ceil((dirty.right() + 1) * dpr)) - 1,
             int(std::ceil((dirty.bottom() + 1) * dpr)) - 1));
  {
    QPainter fp(&frame_);
    // A straight copy of the static pixels, in device coordinates, wiping the old traces and
    // readouts in the dirty area.
    fp.setCompositionMode(QPainter::CompositionMode_Source);
    fp.resetTransform();
    fp.drawPixmap(dirtyDevice, layer, dirtyDevice);
    fp.setCompositionMode(QPainter::CompositionMode_SourceOver);
    // Brings back the ratio the reset removed, so the time grid draws in logical pixels.
    fp.setTransform(QTransform::fromScale(dpr, dpr));
    PaintTimeGrid(fp, dirty);
  }
  // Runs between the two painters, writing straight into the image's bits, so the traces lie over
  // the grid and under the readouts.
  PaintTraces(dirty);
  {
    QPainter fp(&frame_);
    // No transform is set here; logical coordinates come from frame_'s own device pixel ratio.
    fp.setClipRect(dirty);
    PaintLegends(fp);
    PaintPlayPosition(fp);
    PaintCursor(fp);
  }
  // Opaque: a copy, not a blend.
  QPainter p(this);
  p.setCompositionMode(QPainter::CompositionMode_Source);
  // Only the dirty part is copied out, matching the device rectangle built above.
  p.drawImage(QRectF(dirty), frame_, QRectF(dirtyDevice));
}

void TrendPlot::PaintStatic(QPainter& p) const {
  p.setFont(smallFont_);
  const QFontMetrics fm(smallFont_);
  const int lanes = shared_ ? 1 : std::max(1, int(traces_.size()));
  for (int l = 0; l < lanes; ++l) {
    const QRect lane = LaneRect(l);
    p.setPen(kFrame);
    p.setBrush(Qt::NoBrush);
    // Drawn half a pixel outward, so the one-pixel frame sits just outside the lane and traces do
    // not cover it.
    p.drawRect(QRectF(lane).adjusted(-0.5, -0.5, 0.5, 0.5));
  }
  // Each axis: grid lines across its lane (or the plot) and labels left of it.
  for (int a = 0; a < int(axes_.size()); ++a) {
    const Axis& axis = axes_[size_t(a)];
    const QRect lane = shared_ ? PlotArea() : LaneRect(a);
    // Shared, axis a takes the a-th label column counting left from the plot. Axis 1 ends at
    // PlotArea().left() - 54.
    const int labelRight = shared_ ? PlotArea().left() - a * kAxisWidth - 4 : lane.left() - 4;
    const ValueAxis& s = axis.scale;
    const int decimals = trends::AxisDecimals(s);
    // The first multiple of the step at or above lo. The epsilon keeps float noise from skipping
    // it: 0.3 / 0.1 is 2.9999999999999996, which still rounds up to 3.
    const double first = std::ceil(s.lo / s.step - 1e-9);
    for (double k = first; k * s.step <= s.hi + s.step * 1e-9; k += 1) {
      const double v = k * s.step;
      // hi maps to the lane's top row and lo to height - 1 rows below it.
      const double y = lane.top() + (s.hi - v) / (s.hi - s.lo) * (lane.height() - 1);
      // With shared axes only the first axis draws lines, so several units' grids do not
      // interleave.
      if (a == 0 || !shared_) {
        p.setPen(kGrid);
        p.drawLine(QPointF(lane.left(), std::round(y) + 0.5),
                   QPointF(lane.right() + 1, std::round(y) + 0.5));
      }
      // Inside the lane: the top and bottom labels are not cut.
      const int top =
          std::clamp(int(y) - fm.height() / 2, lane.top(), lane.bottom() + 1 - fm.height());
      p.setPen(axis.colour);
      const QRect box(labelRight - kAxisWidth + 6, top, kAxisWidth - 6, fm.height());
      p.drawText(box, Qt::AlignRight | Qt::AlignVCenter, AxisLabel(v, decimals));
    }
    if (shared_) {
      // The unit above its axis.
      p.setPen(axis.colour);
      // The unit goes in the time-axis strip at the bottom, in that axis's label column.
      p.drawText(QRect(labelRight - kAxisWidth + 6, height() - kTimeAxisHeight, kAxisWidth - 6,
                       kTimeAxisHeight),
                 Qt::AlignRight | Qt::AlignVCenter, axis.unit);
    }
  }
}

TimeColumns TrendPlot::ViewColumns() const {
  const qreal dpr = devicePixelRatioF();
  const QRect area = PlotArea();
  // One column per device pixel of the plot's width, ending at the current right edge.
  return TimeColumns::Ending(RightEdge(), span_, std::max(1, int(std::lround(area.width() * dpr))));
}

int TrendPlot::DeviceLeft() const {
  return int(std::lround(PlotArea().left() * devicePixelRatioF()));
}

TrendMs TrendPlot::TimeAtX(double x) const {
  // The start of the device column under x.
  const auto column = int64_t(std::floor(x * devicePixelRatioF())) - DeviceLeft();
  return ViewColumns().Start(column);
}

double TrendPlot::XAtTime(TrendMs t) const {
  const qreal dpr = devicePixelRatioF();
  // The left of t's column, turned back into logical pixels.
  return double(DeviceLeft() + ViewColumns().ColumnOf(t)) / dpr;
}

void TrendPlot::PaintTimeGrid(QPainter& p, const QRect& dirty) const {
  const QRect area = PlotArea();
  const TrendMs step = trends::TimeGridStep(span_, area.width(), kTimeGridPixels);
  const TrendMs left = LeftEdge(), right = RightEdge();
  // Lines on round local times: the zone's offset moves the grid.
  const int64_t offset = int64_t(trends::LocalAt(wall_.EpochAt(right)).utcOffsetMinutes) * 60'000;
  const int64_t epochLeft = wall_.EpochAt(left) + offset;
  // Rounds up to the first multiple of the step at or after the left edge. With epochLeft 125000
  // and step 60000 this gives 180000.
  int64_t line = (epochLeft / step + (epochLeft % step > 0 ? 1 : 0)) * step;
  p.setFont(smallFont_);
  const QFontMetrics fm(smallFont_);
  const int lanes = shared_ ? 1 : std::max(1, int(traces_.size()));
  for (; line - offset <= wall_.EpochAt(right); line += step) {
    // The wall time of the line, mapped back to the monotonic clock the columns use.
    const TrendMs t = wall_.monotonicMs + (line - offset - wall_.epochMs);
    // Half a device pixel centres a one-pixel line in its column.
    const double x = XAtTime(t) + 0.5 / p.device()->devicePixelRatioF();
    if (x < area.left() || x > area.right() + 1) continue;
    // Lines whose label cannot reach the dirty area are skipped. The 40 px margin lets centred,
    // clamped labels that overlap it be redrawn.
    if (x + fm.horizontalAdvance(QStringLiteral("00:00:00")) < dirty.left() - 40 ||
        x > dirty.right() + 40)
      continue;
    p.setPen(kGrid);
    for (int l = 0; l < lanes; ++l) {
      const QRect lane = LaneRect(l);
      p.drawLine(QPointF(x, lane.top()), QPointF(x, lane.bottom()));
    }
    const QString text = QString::fromStdString(
        trends::TimeOfDayText(trends::LocalAt(wall_.EpochAt(t)), step < 1000));
    const int w = fm.horizontalAdvance(text);
    // Labels near the ends are pushed inside the plot instead of being cut.
    const int tx = std::clamp(int(x) - w / 2, area.left(), area.right() - w);
    p.setPen(kLabel);
    p.drawText(QRect(tx, area.bottom() + 2, w + 2, kTimeAxisHeight - 2),
               Qt::AlignLeft | Qt::AlignVCenter, text);
  }
}

void TrendPlot::PaintTraces(const QRect& dirty) {
  const qreal dpr = devicePixelRatioF();
  const int devLeft = DeviceLeft();
  const TimeColumns cols = ViewColumns();
  const int devWidth = cols.count;
  // The dirty area's device columns, relative to the plot and clamped to [0, count].
  const int c0 = std::clamp(int(std::floor(dirty.left() * dpr)) - devLeft, 0, devWidth);
  const int c1 = std::clamp(int(std::ceil((dirty.right() + 1) * dpr)) - devLeft, 0, devWidth);
  const int rowTop = std::max(0, int(std::floor(dirty.top() * dpr)));
  const int rowBottom =
      std::min(frame_.height() - 1, int(std::ceil((dirty.bottom() + 1) * dpr)) - 1);
  // Nothing is written if the dirty area misses the plot or the frame is narrower than the plot's
  // columns.
  if (c1 <= c0 || devLeft + c1 > frame_.width()) return;
  caches_.resize(traces_.size());
  // Sized to the dirty columns only, so a cursor repaint decimates just its strip.
  columns_.resize(size_t(c1 - c0));
  // One device pixel wide, and as tall as the pixel ratio: a flat line is
  // one logical pixel at any ratio.
  const int thick = std::max(1, int(std::lround(dpr)));
  uchar* bits = frame_.bits();
  const qsizetype stride = frame_.bytesPerLine();
  for (int i = 0; i < int(traces_.size()); ++i) {
    const Trace& t = traces_[size_t(i)];
    if (!t.samples || t.samples->Empty()) continue;
    const QRect lane = LaneRect(i);
    const int top = int(std::lround(lane.top() * dpr));
    const int bottom = int(std::lround((lane.bottom() + 1) * dpr)) - 1;
    const ValueAxis s = AxisOf(i);
    // hi maps to the top row and lo to the last row a thick run can start on, so a run at the
    // minimum still fits in the lane.
    const double scale = (bottom - top - (thick - 1)) / (s.hi - s.lo);
    auto yOf = [&](float v) {
      const double y = top + (s.hi - double(v)) * scale;
      return std::clamp(int(std::lround(y)), top, bottom - (thick - 1));
    };
    // Nothing after the right edge: paused, data arriving stays out of view.
    caches_[size_t(i)].Get(*t.samples, cols, c0, columns_, RightEdge() + 1);
    const QRgb colour = t.colour.rgb();  // 0xffRRGGBB, as the frame's format wants
    for (int c = c0; c < c1; ++c) {
      const Summary& col = columns_[size_t(c - c0)];
      if (col.Empty()) continue;
      // Each column is a vertical run from its maximum down to its minimum plus thickness, cut to
      // the dirty rows. At ratio 2 a flat value makes y2 = y1 + 1: two device rows, one logical
      // pixel.
      const int y1 = std::max(yOf(col.max), rowTop);
      const int y2 = std::min(yOf(col.min) + thick - 1, rowBottom);
      uchar* at = bits + qsizetype(y1) * stride + qsizetype(devLeft + c) * 4;
      // One 4-byte RGB32 pixel per row, stepping down by the stride.
      for (int y = y1; y <= y2; ++y, at += stride) *reinterpret_cast<QRgb*>(at) = colour;
    }
  }
}

QString TrendPlot::Reading(int trace, std::optional<double> v) const {
  if (!v) return QStringLiteral("--");
  QString text = AxisLabel(*v, Decimals(trace));
  const QString& unit = traces_[size_t(trace)].unit;
  // A trace without a unit gets a bare number.
  return unit.isEmpty() ? text : text + ' ' + unit;
}

void TrendPlot::PaintLegends(QPainter& p) const {
  p.setFont(font_);
  const QFontMetrics fm(font_);
  const QRect area = PlotArea();
  for (int i = 0; i < int(traces_.size()); ++i) {
    const Trace& t = traces_[size_t(i)];
    // stats_ comes from the Prepare that opened this paint.
    const Summary& s = stats_[size_t(i)];
    QString text = t.name;
    if (!t.unit.isEmpty()) text += QStringLiteral(" (") + t.unit + ')';
    if (s.Empty()) {
      text += QStringLiteral("   no data");
    } else {
      const int d = Decimals(i);
      text += QStringLiteral("   min %1  max %2  mean %3")
                  .arg(AxisLabel(s.min, d), AxisLabel(s.max, d), AxisLabel(s.Mean(), d));
    }
    const QRect lane = LaneRect(i);
    // Shared, the boxes stack at the plot's top, one row per trace. In lanes, each sits at its own
    // lane's top.
    const int y = shared_ ? area.top() + 3 + i * (fm.height() + 2) : lane.top() + 3;
    const QRect box(area.left() + 4, y, fm.horizontalAdvance(text) + 8, fm.height());
    p.fillRect(box, kBox);
    p.setPen(t.colour);
    p.drawText(box.adjusted(4, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, text);
  }
}

std::optional<TrendMs> TrendPlot::CursorTime() const {
  if (!cursorX_) return std::nullopt;
  return TimeAtX(*cursorX_);
}

std::optional<float> TrendPlot::CursorValue(int i) const {
  const std::optional<TrendMs> t = CursorTime();
  const Trace& trace = traces_[size_t(i)];
  if (!t || !trace.samples) return std::nullopt;
  // Even with a buffer, the value can be nullopt at a gap, which Reading shows as "--".
  return trace.samples->ValueAt(*t);
}

QRect TrendPlot::CursorBox(int x) const {
  const QRect area = PlotArea();
  const QFontMetrics fm(font_);
  // The time template sets a minimum width; the widest "name: reading" line widens it.
  int w = fm.horizontalAdvance(QStringLiteral("00:00:00.000"));
  for (int i = 0; i < int(traces_.size()); ++i) {
    w = std::max(w, fm.horizontalAdvance(traces_[size_t(i)].name + QStringLiteral(": ") +
                                         Reading(i, CursorValue(i))));
  }
  w += 16;
  // One row per trace plus the time row, and 8 px of padding.
  const int h = (int(traces_.size()) + 1) * fm.height() + 8;
  // Right of the line, or left of it near the right edge.
  const int bx = x + 12 + w > area.right() ? x - 12 - w : x + 12;
  return QRect(bx, area.top() + area.height() / 3 - h / 2, w, h);
}

QRect TrendPlot::CursorRect(std::optional<int> x) const {
  if (!x) return {};
  // The box, and the line with its markers.
  const QRect area = PlotArea();
  // Covers the box and an 11 px strip around the line, wide enough for the radius-3 markers.
  return CursorBox(*x).united(QRect(*x - 5, area.top(), 11, area.height() + 1));
}

void TrendPlot::PaintPlayPosition(QPainter& p) const {
  // Not drawn when the play position lies outside the view.
  if (!play_ || *play_ < LeftEdge() || *play_ > RightEdge()) return;
  const QRect area = PlotArea();
  const double x = XAtTime(*play_) + 0.5 / p.device()->devicePixelRatioF();
  p.setPen(QPen(kPlayPosition, 2));
  p.drawLine(QPointF(x, area.top()), QPointF(x, area.bottom() + 1));
}

void TrendPlot::PaintCursor(QPainter& p) const {
  if (!cursorX_) return;
  const int x = *cursorX_;
  const QRect area = PlotArea();
  p.setPen(kCursor);
  p.drawLine(QPointF(x + 0.5, area.top()), QPointF(x + 0.5, area.bottom() + 1));
  // A marker where each trace is at the cursor.
  p.setRenderHint(QPainter::Antialiasing, true);
  for (int i = 0; i < int(traces_.size()); ++i) {
    const std::optional<float> v = CursorValue(i);
    if (!v) continue;
    const ValueAxis s = AxisOf(i);
    const QRect lane = LaneRect(i);
    // The same mapping the grid lines use, so a marker sits on its trace's grid. It is clamped to
    // the lane.
    const double y = lane.top() + (s.hi - *v) / (s.hi - s.lo) * (lane.height() - 1);
    p.setBrush(traces_[size_t(i)].colour);
    p.drawEllipse(QPointF(x + 0.5, std::clamp(y, double(lane.top()), double(lane.bottom()))), 3, 3);
  }
  // The box: the time, then each trace's value.
  const QRect box = CursorBox(x);
  const QFontMetrics fm(font_);
  p.setRenderHint(QPainter::Antialiasing, false);
  p.setPen(kFrame);
  p.setBrush(kBox);
  p.drawRect(box.adjusted(0, 0, -1, -1));
  p.setFont(font_);
  int y = box.top() + 4;
  // Never empty here, since cursorX_ is set.
  const std::optional<TrendMs> t = CursorTime();
  p.setPen(kCursor);
  p.drawText(
      QRect(box.left() + 8, y, box.width() - 8, fm.height()), Qt::AlignLeft | Qt::AlignVCenter,
      QString::fromStdString(trends::TimeOfDayText(trends::LocalAt(wall_.EpochAt(*t)), true)));
  for (int i = 0; i < int(traces_.size()); ++i) {
    y += fm.height();
    p.setPen(traces_[size_t(i)].colour);
    p.drawText(QRect(box.left() + 8, y, box.width() - 8, fm.height()),
               Qt::AlignLeft | Qt::AlignVCenter,
               traces_[size_t(i)].name + QStringLiteral(": ") + Reading(i, CursorValue(i)));
  }
}

void TrendPlot::SetCursorX(std::optional<int> x) {
  const QRect area = PlotArea();
  // An x outside the plot counts as no cursor.
  if (x && (*x < area.left() || *x > area.right())) x.reset();
  if (x == cursorX_) return;
  // The old and new rectangles are both repainted, so the cursor moves without a full repaint.
  update(CursorRect(cursorX_));
  cursorX_ = x;
  update(CursorRect(cursorX_));
  emit cursorMoved();
}

void TrendPlot::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
  dragFrom_ = event->position().toPoint();
  // The drag works relative to the edge at the press, so rounding does not build up over many
  // moves.
  dragRight_ = RightEdge();
}

void TrendPlot::mouseMoveEvent(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  if (dragFrom_ && (event->buttons() & Qt::LeftButton)) {
    const double dx = at.x() - dragFrom_->x();
    // Pixels become milliseconds by the span per logical pixel. With span 60000 and width 600,
    // dragging 30 px right shows 3000 ms earlier.
    ScrollTo(dragRight_ - TrendMs(std::lround(dx * double(span_) / PlotArea().width())));
  }
  SetCursorX(at.x());
}

void TrendPlot::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) dragFrom_.reset();
  QWidget::mouseReleaseEvent(event);
}

void TrendPlot::wheelEvent(QWheelEvent* event) {
  const int dy = event->angleDelta().y();
  if (dy == 0) return;
  // Scrolling up steps to a shorter span (zooming in), down to a longer one.
  const TrendMs span = trends::StepSpan(span_, dy > 0 ? -1 : 1);
  if (span == span_) return;
  // Paused, the time under the mouse stays under it.
  const double x = event->position().x();
  const QRect area = PlotArea();
  // The mouse's fraction across the plot, 0 at the left and 1 at the right.
  const double f = std::clamp((x - area.left()) / area.width(), 0.0, 1.0);
  // Read before the span changes, while the old columns still apply.
  const TrendMs under = TimeAtX(x);
  SetSpan(span);
  // Putting the right edge (1 - f) of a span after `under` returns `under` to the same fraction.
  // Live, the edge follows now and this is skipped.
  if (paused_) ScrollTo(under + TrendMs(std::lround((1 - f) * double(span_))));
  event->accept();
}

void TrendPlot::leaveEvent(QEvent* event) {
  SetCursorX(std::nullopt);
  QWidget::leaveEvent(event);
}

}  // namespace dashvell
