// The ring across its wrap and the 32-bit wrap of its times, the value shown
// at chosen times (held, expired, gap) and the figures of a span, also
// after many turns of the ring.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <random>
#include <vector>

#include "tests/support/NamedRows.h"
#include "trends/TraceBuffer.h"

namespace dashvell::trends {
namespace {

// Two chunks: 8192 samples before the ring wraps.
constexpr size_t kSmallChunks = 2;
constexpr size_t kSmall = 2 * TraceBuffer::kChunkSamples;

TEST(TraceBuffer, KeepsTheNewestSamplesAcrossItsWrap) {
  TraceBuffer b(TraceBuffer::kDefaultHoldMs, kSmallChunks);
  // The first sample is the lowest of all; the wrap overwrites it.
  b.Push(0, -1000);
  for (int k = 1; k < 10000; ++k) b.Push(TrendMs(k) * 10, k);
  ASSERT_EQ(b.Size(), kSmall);
  EXPECT_EQ(b.Pushed(), 10000u);
  // 10000 pushed, 8192 kept: the oldest kept is sample 1808.
  EXPECT_EQ(b.At(0).t, 18080);
  EXPECT_EQ(b.At(0).value, 1808);
  EXPECT_EQ(b.At(kSmall - 1).value, 9999);
  EXPECT_EQ(b.OldestTime(), 18080);
  EXPECT_EQ(b.NewestTime(), 99990);

  const Summary all = b.Stats(0, 100000);
  EXPECT_EQ(all.min, 1808) << "the overwritten minimum is gone from the summaries";
  EXPECT_EQ(all.max, 9999);
  EXPECT_EQ(all.count, kSmall);
  EXPECT_DOUBLE_EQ(all.Mean(), (1808 + 9999) / 2.0);
  // A span that lies across the physical end of the ring: samples 8190 to
  // 8200 are stored at the last two places and the first nine.
  const Summary across = b.Stats(81900, 82000);
  EXPECT_EQ(across.min, 8190);
  EXPECT_EQ(across.max, 8200);
  EXPECT_EQ(across.count, 11u);
}

TEST(TraceBuffer, TimesUnwrapAcrossThe32BitBoundary) {
  TraceBuffer b;
  const TrendMs wrap = TrendMs(1) << 32;
  for (TrendMs t = wrap - 50; t <= wrap + 50; t += 10) b.Push(t, double(t - wrap));
  EXPECT_EQ(b.At(0).t, wrap - 50);
  EXPECT_EQ(b.At(5).t, wrap);
  EXPECT_EQ(b.NewestTime(), wrap + 50);
  EXPECT_EQ(b.LowerBound(wrap - 1), 5u);
  EXPECT_EQ(b.ValueAt(wrap + 15), 10.0f);
}

TEST(TraceBuffer, ALateSampleIsTakenAtTheNewestTime) {
  TraceBuffer b;
  b.Push(5000, 1);
  b.Push(4000, 2);
  EXPECT_EQ(b.At(1).t, 5000);
  EXPECT_EQ(b.ValueAt(5000), 2.0f);
}

TEST(TraceBuffer, NotANumberOrInfinityIsAGap) {
  TraceBuffer b;
  b.Push(1000, std::numeric_limits<double>::infinity());
  b.Push(2000, std::nan(""));
  EXPECT_TRUE(b.At(0).IsGap());
  EXPECT_TRUE(b.At(1).IsGap());
  EXPECT_TRUE(b.Stats(0, 3000).Empty());
}

// One series for the cursor and the span figures: held 3 s at most.
//   1000: 1   2000: 2   3000: gap ("n/a")   4000: 4   9000: 9
void Series(TraceBuffer& b) {
  b.Push(1000, 1);
  b.Push(2000, 2);
  b.PushGap(3000);
  b.Push(4000, 4);
  b.Push(9000, 9);
}

struct CursorRow : NamedRow {
  TrendMs at;
  std::optional<float> shows;
};

class CursorValue : public ::testing::TestWithParam<CursorRow> {};

TEST_P(CursorValue, IsTheHeldValueOrAGap) {
  TraceBuffer b(3000);
  Series(b);
  EXPECT_EQ(b.ValueAt(GetParam().at), GetParam().shows);
}

INSTANTIATE_TEST_SUITE_P(Table, CursorValue,
                         ::testing::Values(CursorRow{"BeforeTheFirstSample", 999, std::nullopt},
                                           CursorRow{"OnTheFirstSample", 1000, 1.0f},
                                           CursorRow{"HeldUpToTheNext", 1999, 1.0f},
                                           CursorRow{"OnTheNext", 2000, 2.0f},
                                           CursorRow{"OnAGapSample", 3000, std::nullopt},
                                           CursorRow{"AfterAGapSample", 3999, std::nullopt},
                                           CursorRow{"AfterTheGap", 4000, 4.0f},
                                           CursorRow{"LastMomentOfTheHold", 6999, 4.0f},
                                           CursorRow{"HoldExpired", 7000, std::nullopt},
                                           CursorRow{"NoDataBeforeTheNext", 8999, std::nullopt},
                                           CursorRow{"NewestHeld", 11999, 9.0f},
                                           CursorRow{"NewestExpired", 12000, std::nullopt}),
                         RowName());

struct SpanRow : NamedRow {
  TrendMs from, to;
  uint32_t count;
  float min, max;
  double mean;
};

class SpanFigures : public ::testing::TestWithParam<SpanRow> {};

TEST_P(SpanFigures, CountOnlyTheValuesShown) {
  TraceBuffer b(3000);
  Series(b);
  const SpanRow& r = GetParam();
  const Summary s = b.Stats(r.from, r.to);
  ASSERT_EQ(s.count, r.count);
  if (r.count == 0) return;
  EXPECT_EQ(s.min, r.min);
  EXPECT_EQ(s.max, r.max);
  EXPECT_DOUBLE_EQ(s.Mean(), r.mean);
}

INSTANTIATE_TEST_SUITE_P(
    Table, SpanFigures,
    ::testing::Values(SpanRow{"TwoSamples", 1000, 2500, 2, 1, 2, 1.5},
                      SpanRow{"HeldValueAtTheStartCounts", 1500, 2500, 2, 1, 2, 1.5},
                      SpanRow{"SampleAtTheStartReplacesTheHeld", 2000, 2500, 1, 2, 2, 2},
                      SpanRow{"BothEndsIncluded", 2000, 4000, 2, 2, 4, 3},
                      SpanRow{"OnlyAGap", 3000, 3999, 0, 0, 0, 0},
                      SpanRow{"HeldThenNew", 5000, 9000, 2, 4, 9, 6.5},
                      SpanRow{"NoDataBetween", 7500, 8500, 0, 0, 0, 0}),
    RowName());

// Summaries are made as their blocks fill and stand until the ring comes
// round: after five turns, with fractions and gaps, every span's figures
// are a plain scan's of the samples kept.
TEST(TraceBuffer, SpanFiguresMatchAPlainScanAfterManyTurns) {
  std::mt19937 rng(1939);
  TraceBuffer b(10, kSmallChunks);  // a value holds for one sample's time
  std::vector<TraceBuffer::Sample> all;
  for (size_t k = 0; k < 5 * kSmall + 777; ++k) {
    const TrendMs t = TrendMs(k) * 10;
    const double v = rng() % 7 == 0 ? std::nan("") : double(int(rng() % 20001) - 10000) / 7;
    b.Push(t, v);
    all.push_back({t, float(v)});
  }
  all.erase(all.begin(), all.end() - TrendMs(b.Size()));
  // The first span is everything kept, from inside the block being written
  // round to inside it again.
  for (int n = 0; n < 200; ++n) {
    const size_t i = n == 0 ? 0 : rng() % all.size();
    const size_t j = n == 0 ? all.size() - 1 : i + rng() % (all.size() - i);
    Summary want;
    for (size_t k = i; k <= j; ++k) want.Add(all[k].value);
    const Summary got = b.Stats(all[i].t, all[j].t);
    ASSERT_EQ(got.count, want.count) << i << " to " << j;
    if (want.Empty()) continue;
    ASSERT_EQ(got.min, want.min) << i << " to " << j;
    ASSERT_EQ(got.max, want.max) << i << " to " << j;
    ASSERT_NEAR(got.Mean(), want.Mean(), 1e-9 * (1 + std::abs(want.Mean()))) << i << " to " << j;
  }
}

TEST(TraceBuffer, MemoryComesAsTheRingFills) {
  TraceBuffer b;
  const size_t empty = b.MemoryBytes();
  b.Push(0, 1);
  const size_t oneChunk = b.MemoryBytes();
  EXPECT_GT(oneChunk, empty);
  for (int k = 1; k < int(TraceBuffer::kChunkSamples); ++k) b.Push(k, 1);
  EXPECT_EQ(b.MemoryBytes(), oneChunk) << "one chunk holds 4096 samples";
  b.Push(5000, 1);
  EXPECT_GT(b.MemoryBytes(), oneChunk);
}

}  // namespace
}  // namespace dashvell::trends
