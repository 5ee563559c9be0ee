// The scales: spans stepped by button and wheel, value axes on readable
// numbers, the time grid's step, and the unwrapping of the 32-bit counter.
#include <gtest/gtest.h>

#include "tests/support/NamedRows.h"
#include "trends/TrendScales.h"

namespace dashvell::trends {
namespace {

struct AxisRow : NamedRow {
  double lo, hi;
  int maxLines;
  ValueAxis axis;
  int decimals;
};

class Axis : public ::testing::TestWithParam<AxisRow> {};

TEST_P(Axis, CoversTheValuesOnRoundNumbers) {
  const AxisRow& r = GetParam();
  const ValueAxis a = NiceAxis(r.lo, r.hi, r.maxLines);
  EXPECT_DOUBLE_EQ(a.lo, r.axis.lo);
  EXPECT_DOUBLE_EQ(a.hi, r.axis.hi);
  EXPECT_DOUBLE_EQ(a.step, r.axis.step);
  EXPECT_EQ(AxisDecimals(a), r.decimals);
}

INSTANTIATE_TEST_SUITE_P(Table, Axis,
                         ::testing::Values(AxisRow{"BoostUpTo47", 0, 47.3, 5, {0, 50, 10}, 0},
                                           AxisRow{"AcrossZero", -3.2, 7.9, 4, {-5, 10, 5}, 0},
                                           // A flat 12.1 is given 10 % either side: 10.89 to 13.31.
                                           AxisRow{"FlatValue", 12.1, 12.1, 5, {10, 14, 1}, 0},
                                           AxisRow{"FlatZero", 0, 0, 4, {-1, 1, 0.5}, 1},
                                           AxisRow{"Volts", 12.42, 14.18, 6, {12, 14.5, 0.5}, 1},
                                           AxisRow{"Rpm", 650, 2105, 5, {500, 2500, 500}, 0}),
                         RowName());

TEST(Spans, StepThroughTenSecondsToAnHour) {
  EXPECT_EQ(StepSpan(10'000, -1), 10'000) << "held at the short end";
  EXPECT_EQ(StepSpan(10'000, 1), 30'000);
  EXPECT_EQ(StepSpan(600'000, 2), 3'600'000);
  EXPECT_EQ(StepSpan(3'600'000, 1), 3'600'000) << "held at the long end";
  EXPECT_EQ(NearestSpan(100'000), 120'000);
  EXPECT_EQ(SpanText(10'000), "10 s");
  EXPECT_EQ(SpanText(120'000), "2 min");
  EXPECT_EQ(SpanText(3'600'000), "1 h");
}

TEST(Spans, TimeGridLinesStandApart) {
  // 10 s over 1600 px: a second is 160 px.
  EXPECT_EQ(TimeGridStep(10'000, 1600, 80), 1'000);
  // An hour over 1600 px: 80 px is 180 s, so 5 minutes.
  EXPECT_EQ(TimeGridStep(3'600'000, 1600, 80), 300'000);
  // A minute over 400 px: 80 px is 12 s, so 15 s.
  EXPECT_EQ(TimeGridStep(60'000, 400, 80), 15'000);
}

struct UnwrapRow : NamedRow {
  uint32_t counter;
  TrendMs near, full;
};

class Unwrapping : public ::testing::TestWithParam<UnwrapRow> {};

TEST_P(Unwrapping, GivesTheNearestFullTime) {
  EXPECT_EQ(Unwrap(GetParam().counter, GetParam().near), GetParam().full);
}

constexpr TrendMs k32 = TrendMs(1) << 32;
INSTANTIATE_TEST_SUITE_P(
    Table, Unwrapping,
    ::testing::Values(UnwrapRow{"Same", 5000, 5000, 5000},
                      UnwrapRow{"ALittleEarlier", 4990, 5000, 4990},
                      UnwrapRow{"BeforeTheCounterWrapped", 0xFFFFFFF0u, k32 + 16, k32 - 16},
                      UnwrapRow{"AfterTheCounterWrapped", 16, k32 - 16, k32 + 16},
                      UnwrapRow{"ManyWrapsOn", 100, 7 * k32 + 50, 7 * k32 + 100}),
    RowName());

}  // namespace
}  // namespace dashvell::trends
