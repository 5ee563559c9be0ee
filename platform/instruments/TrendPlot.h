// The painted trend plot: up to eight traces over a span of 10 s to 1 h,
// each with its name, unit, colour and vertical scale, in lanes stacked one
// above the other or over one shared axis per unit. Each device pixel column
// draws the minimum to the maximum of what the trace shows in it, so no
// sample is lost at any width, and held values draw as steps. Live, the
// right edge is now; paused, the view stays where it is while data keeps
// arriving, and a drag moves it through everything kept. A cursor follows
// the mouse and shows the time and every trace's value there. A recording's
// play position is a red line, and a view that is not paused follows it.
//
// Caching: the background, lane frames, value grid and value axes are one
// layer, built again only when the size, the device pixel ratio, the layout
// or an axis changes. A paint copies it into a frame image, draws the time
// grid, writes the traces' columns as pixels and draws the readouts, only
// where the paint event asks. The columns lie on a grid per span and width
// (a live view moves by whole device pixels), and each trace's columns are
// kept between paints until the ring lets go of their samples, so a live
// repaint decimates only the newest.
#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QString>
#include <QWidget>
#include <array>
#include <optional>
#include <vector>

#include "platform/instruments/InstrumentLook.h"
#include "platform/instruments/InstrumentPaint.h"
#include "trends/ColumnCache.h"
#include "trends/TraceBuffer.h"
#include "trends/TrendScales.h"

namespace dashvell {

// The traces' colours, in the order they are handed out: bright on the
// panel's black, and apart from each other.
inline constexpr std::array<Rgb, 8> kTraceColours{
    colors::kYellow, colors::kAqua,  colors::kLime,      colors::kMagenta,
    colors::kOrange, colors::kWhite, Rgb{110, 150, 255}, Rgb{255, 130, 170},
};

class TrendPlot : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kMaxTraces = 8;

  struct Trace {
    const trends::TraceBuffer* samples = nullptr;  // null: nothing kept yet
    QString name;
    QString unit;
    QColor colour;
    // A fixed scale; none scales to what the view shows.
    std::optional<double> scaleMin, scaleMax;
  };

  explicit TrendPlot(QWidget* parent = nullptr);
  ~TrendPlot() override;

  // At most kMaxTraces; the rest are left out.
  void SetTraces(std::vector<Trace> traces);
  const std::vector<Trace>& traces() const { return traces_; }
  // One axis per unit over the whole plot instead of a lane per trace.
  void SetSharedAxes(bool shared);
  bool sharedAxes() const { return shared_; }
  // The span shown, one of trends::kSpanSteps.
  void SetSpan(trends::TrendMs span);
  trends::TrendMs span() const { return span_; }
  // The clock: live, the right edge follows `now`.
  void SetNow(trends::TrendMs now);
  void SetWallClock(const trends::WallClockBase& base);
  // Paused, the view stays put; going live again jumps to now.
  void SetPaused(bool paused);
  bool paused() const { return paused_; }
  // Moves the right edge (pausing), held between the oldest sample kept and now.
  void ScrollTo(trends::TrendMs right);
  // A recording's play position, drawn as a vertical line; none live. With
  // one, "now" is the recording's end and a view that is not paused keeps
  // the play position in its middle (from the recording's start to its
  // end), so what comes next shows beside what was.
  void SetPlayPosition(std::optional<trends::TrendMs> at);
  std::optional<trends::TrendMs> playPosition() const { return play_; }
  trends::TrendMs RightEdge() const { return paused_ ? right_ : FollowedEdge(); }
  trends::TrendMs LeftEdge() const { return RightEdge() - span_; }
  // How often a live view moves by a pixel: the window's tick.
  int TickMs() const;

  // What the view shows of trace `i`: its minimum, maximum and mean.
  trends::Summary VisibleStats(int i) const;
  // The cursor: where the mouse is over the plot, or none.
  std::optional<trends::TrendMs> CursorTime() const;
  std::optional<float> CursorValue(int i) const;
  // For the tests: put the cursor at a widget x, or take it away.
  void SetCursorX(std::optional<int> x);
  // The decimals a trace's readouts use, from its axis.
  int Decimals(int i) const;
  // "12.3 psi" in trace `i`'s decimals and unit; "--" for none (a gap).
  QString Reading(int i, std::optional<double> v) const;
  // Where the traces are drawn, in logical pixels.
  QRect PlotArea() const;
  QRect LaneRect(int i) const;
  // The value axis trace `i` is drawn against.
  trends::ValueAxis AxisOf(int i) const;
  int staticBuilds() const { return static_.builds(); }
  // For the benchmarks: the next paint decimates every column anew.
  void ForgetColumns() { caches_.clear(); }

  QSize sizeHint() const override { return {900, 480}; }
  QSize minimumSizeHint() const override { return {320, 200}; }

 Q_SIGNALS:
  // The span, the pause or the view's place changed (not the live scroll).
  void viewChanged();
  // The cursor moved, or the values under it may have.
  void cursorMoved();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  struct Axis {
    trends::ValueAxis scale;
    QString unit;
    QColor colour;
    bool operator==(const Axis&) const = default;
  };

  // The figures of the view and the axes they call for, worked out again
  // when the view moved or the traces or the layout changed.
  void Prepare() const;
  void Invalidate();
  void PaintStatic(QPainter& p) const;
  void PaintTimeGrid(QPainter& p, const QRect& dirty) const;
  void PaintTraces(const QRect& dirty);
  void PaintLegends(QPainter& p) const;
  void PaintCursor(QPainter& p) const;
  void PaintPlayPosition(QPainter& p) const;
  // Where a view that is not paused ends: now, or around the play position.
  trends::TrendMs FollowedEdge() const;
  QRect CursorBox(int x) const;
  QRect CursorRect(std::optional<int> x) const;
  int AxisIndexOf(int trace) const;
  // The device pixel columns of the view; the plot area's left in device
  // pixels; a time's x and an x's time, by those columns.
  trends::TimeColumns ViewColumns() const;
  int DeviceLeft() const;
  trends::TrendMs TimeAtX(double x) const;
  double XAtTime(trends::TrendMs t) const;
  trends::TrendMs OldestKept() const;

  std::vector<Trace> traces_;
  bool shared_ = false;
  trends::TrendMs span_ = 60'000;
  trends::TrendMs now_ = 0;
  trends::TrendMs right_ = 0;  // while paused
  std::optional<trends::TrendMs> play_;
  bool paused_ = false;
  trends::WallClockBase wall_;

  mutable bool prepared_ = false;
  mutable std::vector<trends::Summary> stats_;
  mutable std::vector<Axis> axes_;        // a lane's each, or a unit's each
  mutable std::vector<int> axisOfTrace_;  // index into axes_
  mutable std::vector<Axis> staticAxes_;  // the axes the static layer shows
  mutable LayerCache static_{QColor(0, 0, 0)};

  std::vector<trends::ColumnCache> caches_;  // one per trace
  std::vector<trends::Summary> columns_;     // reused: painting allocates nothing
  QImage frame_;                             // the frame put together before it is shown
  std::optional<int> cursorX_;
  std::optional<QPoint> dragFrom_;
  trends::TrendMs dragRight_ = 0;
  QFont font_;
  QFont smallFont_;
};

}  // namespace dashvell
