#include <gtest/gtest.h>

#include "platform/clocks/CrtRand.h"
#include "platform/clocks/MillisecondCounter.h"

namespace dashvell {
namespace {

TEST(CrtRand, FollowsTheClassicSequenceFromSeedOne) {
  CrtRand r;
  EXPECT_EQ(r.Next(), 41);
  EXPECT_EQ(r.Next(), 18467);
  EXPECT_EQ(r.Next(), 6334);
  EXPECT_EQ(r.Next(), 26500);
  for (int i = 0; i < 100000; ++i) {
    int v = r.Next();
    ASSERT_GE(v, 0);
    ASSERT_LE(v, CrtRand::kMax);
  }
}

TEST(SystemMillisecondCounter, PauseUntilSleepsToTheReadingAskedFor) {
  MillisecondCounter& c = SystemMillisecondCounter();
  for (int i = 0; i < 20; ++i) {
    const uint32_t due = c.Now() + 2;
    c.PauseUntil(due);
    EXPECT_GE(int32_t(c.Now() - due), 0) << "woke before the reading was due";
  }
  // A reading already passed is a pause until the next tick.
  uint32_t before = c.Now();
  c.PauseUntil(before - 5);
  EXPECT_GE(c.Now() - before, 1u);
  // So is one too far ahead to be a pacing wait: the caller reads again.
  before = c.Now();
  c.PauseUntil(before + 3'600'000);
  EXPECT_LT(c.Now() - before, 60'000u) << "slept toward a reading an hour away";
}

}  // namespace
}  // namespace dashvell
