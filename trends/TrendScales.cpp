/*
 * Picks the view's spans from kSpanSteps and names them, and rounds value axes and time grids to
 * readable steps. NiceAxis starts at the power of ten at or below the range per line and climbs
 * through 2 and 5 multiples until the rounded ends fit maxLines steps.
 */
#include "trends/TrendScales.h"

#include <cmath>
#include <cstdlib>

namespace dashvell::trends {

TrendMs NearestSpan(TrendMs span) {
  TrendMs best = kSpanSteps.front();
  for (TrendMs s : kSpanSteps) {
    // The strict comparison keeps the smaller step on a tie: 20'000 gives 10'000.
    if (std::llabs(s - span) < std::llabs(best - span)) best = s;
  }
  return best;
}

TrendMs StepSpan(TrendMs span, int steps) {
  int at = 0;
  for (size_t i = 0; i < kSpanSteps.size(); ++i) {
    // A span that is no step snaps to its nearest step first: 50'000 stepped up once goes from
    // 60'000 to 120'000.
    if (kSpanSteps[i] == NearestSpan(span)) at = int(i);
  }
  at += steps;
  at = at < 0 ? 0 : at >= int(kSpanSteps.size()) ? int(kSpanSteps.size()) - 1 : at;
  return kSpanSteps[size_t(at)];
}

std::string SpanText(TrendMs span) {
  if (span >= 3'600'000 && span % 3'600'000 == 0) return std::to_string(span / 3'600'000) + " h";
  if (span >= 60'000 && span % 60'000 == 0) return std::to_string(span / 60'000) + " min";
  // Spans that are not whole minutes fall to truncated seconds: 90'000 gives "90 s".
  return std::to_string(span / 1000) + " s";
}

namespace {

// The next of 1, 2, 5, 10, 20, 50... after `step`.
double NextNiceStep(double step) {
  const double power = std::pow(10.0, std::floor(std::log10(step) + 1e-9));
  const double m = step / power;
  return (m < 1.5 ? 2 : m < 3.5 ? 5 : 10) * power;
}

}  // namespace

ValueAxis NiceAxis(double lo, double hi, int maxLines) {
  if (!std::isfinite(lo) || !std::isfinite(hi)) return {};
  if (hi < lo) std::swap(lo, hi);
  if (hi == lo) {
    // A flat trace sits in the middle of a span of its own size.
    const double around = lo == 0 ? 1 : std::fabs(lo) * 0.1;
    lo -= around;
    hi += around;
  }
  if (maxLines < 1) maxLines = 1;
  // Example: lo 3, hi 97, maxLines 5 starts at step 10, whose ends 0 and 100 take 10 steps, so it
  // climbs to 20, giving {0, 100, 20}.
  double step = std::pow(10.0, std::floor(std::log10((hi - lo) / maxLines)));
  for (;;) {
    const double a = std::floor(lo / step), b = std::ceil(hi / step);
    if (b - a <= maxLines) return {a * step, b * step, step};
    step = NextNiceStep(step);
  }
}

int AxisDecimals(const ValueAxis& axis) {
  if (axis.step >= 1) return 0;
  // Step 0.02 gives ceil(1.699) = 2 decimals.
  const int d = int(std::ceil(-std::log10(axis.step) - 1e-9));
  return d > 9 ? 9 : d;
}

TrendMs TimeGridStep(TrendMs span, double width, double minPixels) {
  static constexpr TrendMs kSteps[] = {1'000,  2'000,   5'000,   10'000,  15'000,  30'000,
                                       60'000, 120'000, 300'000, 600'000, 900'000, 1'800'000};
  for (TrendMs s : kSteps) {
    // The finest step whose lines land minPixels apart: span 60'000 at width 600 with 50 pixels
    // gives 5'000; a width of 0 or less takes 30 min.
    if (width > 0 && double(s) * width / double(span) >= minPixels) return s;
  }
  return kSteps[std::size(kSteps) - 1];
}

}  // namespace dashvell::trends
