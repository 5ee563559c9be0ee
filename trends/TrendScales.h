// The scales of a trend plot: the spans the view steps through (10 s to
// 1 h), value axes rounded to readable numbers, and the step of the time
// grid for a span drawn at a width.
#pragma once

#include <array>
#include <string>

#include "trends/TrendTime.h"

namespace dashvell::trends {

inline constexpr std::array<TrendMs, 8> kSpanSteps{10'000,  30'000,  60'000,    120'000,
                                                   300'000, 600'000, 1'800'000, 3'600'000};

// The span step nearest to `span` (a stored span that is no step any more).
TrendMs NearestSpan(TrendMs span);
// The next step up (steps > 0) or down from `span`, held at the ends.
TrendMs StepSpan(TrendMs span, int steps);
// "10 s", "2 min", "1 h".
std::string SpanText(TrendMs span);

// A value axis from `lo` to `hi` with a grid line every `step`, both ends
// on the grid.
struct ValueAxis {
  double lo = 0, hi = 1, step = 0.5;
  bool operator==(const ValueAxis&) const = default;
};
// The axis that covers [lo, hi] with at most `maxLines` + 1 grid lines at
// steps of 1, 2 or 5 times a power of ten; a single value gets a span
// around it.
ValueAxis NiceAxis(double lo, double hi, int maxLines);
// The decimals that show every grid value of `axis` apart.
int AxisDecimals(const ValueAxis& axis);

// A time grid line every so many milliseconds (1 s up to 30 min), so that
// lines stand at least `minPixels` apart for `span` drawn `width` wide.
TrendMs TimeGridStep(TrendMs span, double width, double minPixels);

}  // namespace dashvell::trends
