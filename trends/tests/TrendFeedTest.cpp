// The feed other windows push their values through: the counter's 32-bit
// time lands on the trends' 64-bit clock, across the counter's wrap too, and
// the list's revision tells a window when to read the list again.
#include <gtest/gtest.h>

#include "platform/fakes/FakeTrendClock.h"
#include "trends/TrendFeed.h"

namespace dashvell::trends {
namespace {

TEST(TrendFeed, TheCountersTimeLandsOnTheTrendsClockAcrossItsWrap) {
  const TrendMs wrap = TrendMs(1) << 32;
  FakeTrendClock clock(wrap + 5);  // the counter has just wrapped to 5
  TrendFeed feed(clock);
  const size_t i = feed.Add({"livedata.x", "X", "", {}, {}});
  feed.Push(i, 0xFFFFFFF0u, 1.0);  // a frame 21 ms ago, before the wrap
  feed.Push(i, 3u, 2.0);
  feed.PushGap(i, 5u);
  const TraceBuffer& t = feed.store().Trace(i);
  ASSERT_EQ(t.Size(), 3u);
  EXPECT_EQ(t.At(0).t, wrap - 16);
  EXPECT_EQ(t.At(1).t, wrap + 3);
  EXPECT_TRUE(t.At(2).IsGap());
  EXPECT_EQ(t.ValueAt(wrap + 4), 2.0f);
}

TEST(TrendFeed, TheListsRevisionMovesWhenThereIsSomethingNewToList) {
  FakeTrendClock clock;
  TrendFeed feed(clock);
  const uint64_t empty = feed.source().ListRevision();
  const size_t i = feed.Add({"livedata.x", "X", "V", {}, {}});
  const uint64_t one = feed.source().ListRevision();
  EXPECT_NE(one, empty);
  EXPECT_EQ(feed.Add({"livedata.x", "X", "V", {}, {}}), i) << "the same id, the same trace";
  EXPECT_EQ(feed.source().ListRevision(), one) << "nothing new";
  feed.Push(i, 1'000'000, 3);
  EXPECT_EQ(feed.source().ListRevision(), one) << "samples are no change of the list";
  EXPECT_EQ(feed.Add({"livedata.x", "X", "mV", {}, {}}), i);
  EXPECT_NE(feed.source().ListRevision(), one) << "described anew";
  EXPECT_EQ(feed.store().Trace(i).Size(), 1u) << "its samples kept";
}

}  // namespace
}  // namespace dashvell::trends
