// The kept columns against a fresh decimation: a live view moving on while
// samples arrive and the ring wraps, a paused view dragged back and forth,
// partial repaints. Whatever was asked before, the cache gives what
// Decimate gives, and a live view decimates only its newest columns.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "trends/ColumnCache.h"

namespace dashvell::trends {
namespace {

void ExpectSame(const TraceBuffer& b, ColumnCache& cache, const TimeColumns& view, int first, int n,
                const char* what, TrendMs until = TraceBuffer::kNever) {
  const auto size = static_cast<size_t>(n);
  std::vector<Summary> want(size), got(size);
  b.Decimate(view, want, first, until);
  cache.Get(b, view, first, got, until);
  for (int c = 0; c < n; ++c) {
    ASSERT_EQ(got[size_t(c)].Empty(), want[size_t(c)].Empty()) << what << ", column " << c;
    if (want[size_t(c)].Empty()) continue;
    ASSERT_EQ(got[size_t(c)].min, want[size_t(c)].min) << what << ", column " << c;
    ASSERT_EQ(got[size_t(c)].max, want[size_t(c)].max) << what << ", column " << c;
  }
}

class Cache : public ::testing::Test {
 protected:
  // About 2 minutes kept at 100 Hz; values held 50 ms; a gap now and then.
  TraceBuffer b_{50, 3};
  ColumnCache cache_;
  std::mt19937 rng_{26};
  TrendMs now_ = 5'000'000;

  void Feed(TrendMs ms) {
    for (TrendMs end = now_ + ms; now_ < end;) {
      now_ += TrendMs(rng_() % 20);
      b_.Push(now_, rng_() % 50 == 0 ? std::nan("") : double(int(rng_() % 1000)));
    }
  }
};

TEST_F(Cache, ALiveViewDecimatesOnlyItsNewestColumns) {
  constexpr int kWidth = 400;
  Feed(150'000);  // the ring has wrapped
  for (int tick = 0; tick < 300; ++tick) {
    Feed(TrendMs(rng_() % 400));
    const auto view = TimeColumns::Ending(now_, 60'000, kWidth);
    ExpectSame(b_, cache_, view, 0, kWidth, "live");
    if (tick > 0) {
      // 400 ms at most at 150 ms a column, the last column not yet final,
      // and the first ones where the ring lets go.
      EXPECT_LE(cache_.decimated(), 8) << "tick " << tick;
    }
  }
}

TEST_F(Cache, APausedViewDraggedBackAndForthAndRepaintedInParts) {
  constexpr int kWidth = 333;
  Feed(100'000);
  const TrendMs paused = now_;
  for (int step = 0; step < 200; ++step) {
    Feed(20);  // data keeps arriving
    const TrendMs right = paused - TrendMs(rng_() % 40'000);
    const auto view = TimeColumns::Ending(right, 30'000, kWidth);
    const int first = int(rng_() % kWidth);
    const int n = 1 + int(rng_() % (kWidth - first));
    // The view ends at `right`, inside its last column.
    ExpectSame(b_, cache_, view, first, n, "part", right + 1);
    ExpectSame(b_, cache_, view, 0, kWidth, "whole", right + 1);
  }
}

TEST_F(Cache, ANewSpanOrWidthStartsAfresh) {
  Feed(60'000);
  ExpectSame(b_, cache_, TimeColumns::Ending(now_, 10'000, 200), 0, 200, "10 s");
  ExpectSame(b_, cache_, TimeColumns::Ending(now_, 30'000, 200), 0, 200, "30 s");
  EXPECT_EQ(cache_.decimated(), 200);
  ExpectSame(b_, cache_, TimeColumns::Ending(now_, 30'000, 300), 0, 300, "wider");
  EXPECT_EQ(cache_.decimated(), 300);
}

}  // namespace
}  // namespace dashvell::trends
