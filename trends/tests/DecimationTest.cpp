// Decimation for drawing: an hour at 100 Hz in 800 columns of 4.5 s each.
// Whatever the width, each column holds the minimum and the maximum of what
// it shows, so one sample standing out of 360,000 lands in its own column;
// a flat line stays one value and a gap stays empty.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <random>
#include <vector>

#include "tests/support/NamedRows.h"
#include "trends/TraceBuffer.h"

namespace dashvell::trends {
namespace {

constexpr TrendMs kHour = 3'600'000;
constexpr TrendMs kPeriod = 10;  // 100 Hz
constexpr double kNoSample = -1e9;

// A series: the value at each 10 ms tick of the hour, not a number for a
// gap ("n/a"), kNoSample where nothing arrives (a silent link).
using SeriesFn = double (*)(TrendMs t);

struct Expect {
  int column;
  std::optional<float> min, max;  // none: the column draws nothing
};

struct DecimationRow : NamedRow {
  SeriesFn series;
  int width;
  std::vector<Expect> expect;
};

class Decimation : public ::testing::TestWithParam<DecimationRow> {};

TEST_P(Decimation, ColumnsHoldWhatTheyShow) {
  const DecimationRow& r = GetParam();
  TraceBuffer b;
  for (TrendMs t = 0; t < kHour; t += kPeriod) {
    const double v = r.series(t);
    if (v != kNoSample) b.Push(t, v);
  }
  std::vector<Summary> columns(size_t(r.width));
  // The grid's columns 0 on: the hour from 0.
  b.Decimate({kHour, r.width, 0}, columns);
  for (const Expect& e : r.expect) {
    const Summary& c = columns[size_t(e.column)];
    if (!e.min) {
      EXPECT_TRUE(c.Empty()) << "column " << e.column << " has " << c.min << " to " << c.max;
      continue;
    }
    ASSERT_FALSE(c.Empty()) << "column " << e.column;
    EXPECT_EQ(c.min, *e.min) << "column " << e.column;
    EXPECT_EQ(c.max, *e.max) << "column " << e.column;
  }
}

// At 800 columns a column is 4500 ms: the spike at 1,234,560 ms is in column
// 274 (1,233,000 to 1,237,499).
double Spike(TrendMs t) {
  return t == 1'234'560 ? 50 : 10;
}
double Dip(TrendMs t) {
  return t == 1'234'560 ? -5 : 10;
}
double Flat(TrendMs) {
  return 10;
}
// "n/a" from 1,800,000 to 1,809,990: columns 400 and 401 whole, and the
// start of 402 (1,809,000 on).
double NotAvailable(TrendMs t) {
  return t >= 1'800'000 && t < 1'810'000 ? std::nan("") : 10;
}
// Nothing at all from 2,000,000 to 2,099,990: the last value (1,999,990)
// holds 3 s, into column 445 (2,002,500 on) but not 446 (2,007,000 on);
// data is back in column 466 (2,097,000 on).
double Silent(TrendMs t) {
  return t >= 2'000'000 && t < 2'100'000 ? kNoSample : 10;
}
// A step from 10 to 20 at 900,000 ms, where column 200 begins at 800 px: the
// sample at the column's start replaces the held 10 before anything shows it.
double Step(TrendMs t) {
  return t < 900'000 ? 10 : 20;
}
// The step at 901,000 ms: inside column 200 (900,000 to 904,499) at 800 px,
// which draws the joint from 10 to 20.
double StepInside(TrendMs t) {
  return t < 901'000 ? 10 : 20;
}

INSTANTIATE_TEST_SUITE_P(
    Table, Decimation,
    ::testing::Values(
        DecimationRow{"SpikeAt800", Spike, 800, {{273, 10, 10}, {274, 10, 50}, {275, 10, 10}}},
        DecimationRow{"SpikeAt1600", Spike, 1600, {{548, 10, 50}, {547, 10, 10}, {549, 10, 10}}},
        DecimationRow{"SpikeAt3200", Spike, 3200, {{1097, 10, 50}, {1096, 10, 10}}},
        DecimationRow{"SpikeAt37", Spike, 37, {{12, 10, 50}, {11, 10, 10}, {13, 10, 10}}},
        DecimationRow{"DipAt800", Dip, 800, {{274, -5, 10}, {273, 10, 10}}},
        DecimationRow{"FlatLineIsOneValue",
                      Flat,
                      800,
                      {{0, 10, 10}, {1, 10, 10}, {400, 10, 10}, {798, 10, 10}, {799, 10, 10}}},
        DecimationRow{"NotAvailableIsAGap",
                      NotAvailable,
                      800,
                      {{399, 10, 10}, {400, {}, {}}, {401, {}, {}}, {402, 10, 10}}},
        DecimationRow{"NoDataIsAGapAfterTheHold",
                      Silent,
                      800,
                      {{444, 10, 10}, {445, 10, 10}, {446, {}, {}}, {465, {}, {}}, {466, 10, 10}}},
        DecimationRow{"StepAtAColumnEdge", Step, 800, {{199, 10, 10}, {200, 20, 20}}},
        DecimationRow{
            "StepInsideAColumn", StepInside, 800, {{199, 10, 10}, {200, 10, 20}, {201, 20, 20}}}),
    RowName());

// Every way a column can lie on the ring, against a plain scan of the
// samples: random values and gaps, irregular times, a ring that wrapped.
TEST(DecimationOracle, SummariesMatchAPlainScan) {
  std::mt19937 rng(26);
  TraceBuffer b(40, 3);  // 12,288 samples kept, values held 40 ms
  TrendMs t = 1000;
  std::vector<TraceBuffer::Sample> all;
  for (int k = 0; k < 20000; ++k) {
    t += TrendMs(rng() % 25);  // 0 to 24 ms apart, some at the same time
    const double v = rng() % 10 == 0 ? std::nan("") : double(int(rng() % 2001) - 1000);
    b.Push(t, v);
    all.push_back({t, float(v)});
  }
  all.erase(all.begin(), all.end() - TrendMs(b.Size()));
  for (int width : {1, 7, 300, 5000}) {
    const auto cols =
        TimeColumns::Ending(all.back().t + 100, all.back().t - all.front().t + 600, width);
    std::vector<Summary> got(size_t(cols.count));
    b.Decimate(cols, got);
    // A part of the columns alone, as a partial repaint asks.
    std::vector<Summary> part(size_t(width / 3));
    b.Decimate(cols, part, width / 2);
    for (size_t c = 0; c < part.size(); ++c) {
      ASSERT_EQ(part[c].Empty(), got[width / 2 + c].Empty()) << "width " << width << " part " << c;
      if (!part[c].Empty()) {
        ASSERT_EQ(part[c].max, got[width / 2 + c].max);
      }
    }
    for (int c = 0; c < width; ++c) {
      const TrendMs start = cols.Start(c), end = cols.Start(c + 1);
      Summary want;
      const TraceBuffer::Sample* held = nullptr;
      bool sampleAtStart = false;
      for (const auto& s : all) {
        if (s.t < start) held = &s;
        if (s.t >= start && s.t < end) want.Add(s.value);
        sampleAtStart = sampleAtStart || s.t == start;
      }
      if (held && !held->IsGap() && start - held->t < 40 && !sampleAtStart) want.Add(held->value);
      ASSERT_EQ(got[size_t(c)].Empty(), want.Empty()) << "width " << width << " column " << c;
      if (want.Empty()) continue;
      ASSERT_EQ(got[size_t(c)].min, want.min) << "width " << width << " column " << c;
      ASSERT_EQ(got[size_t(c)].max, want.max) << "width " << width << " column " << c;
    }
  }
}

}  // namespace
}  // namespace dashvell::trends
