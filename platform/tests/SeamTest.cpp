/*
 * Pins three platform seams. CrtRand must reproduce a fixed sequence from its default seed and
 * stay in range. The system millisecond counter's PauseUntil must not wake early, and it treats a
 * past or far-off reading as a one-tick pause. RecordingControl must answer queued get results
 * before the fixed one and log every access.
 */
#include <gtest/gtest.h>

#include "platform/CrtRand.h"
#include "platform/MillisecondCounter.h"
#include "platform/RecordingControl.h"

namespace dashvell {
namespace {

TEST(CrtRand, FollowsTheClassicSequenceFromSeedOne) {
  CrtRand r;
  EXPECT_EQ(r.Next(), 41);
  EXPECT_EQ(r.Next(), 18467);
  EXPECT_EQ(r.Next(), 6334);
  EXPECT_EQ(r.Next(), 26500);
  // After the four pinned values, 100000 more draws must all lie in 0 to kMax.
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
    // The difference is read as signed, so the check holds across counter wrap: due 0xFFFFFFFF and
    // now 1 give 2.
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

TEST(RecordingControl, AnswersQueuedThenFixedResultsAndLogsBoth) {
  RecordingControl c;
  c.SetGetResult(20, Variant::Bool(false));
  c.QueueGetResult(20, Variant::Bool(true));
  EXPECT_TRUE(c.GetProperty(20).boolValue());
  EXPECT_FALSE(c.GetProperty(20).boolValue());
  c.PutProperty(4, Variant::I2(7));
  // Three entries: the two gets (queued result first, then the fixed one) and the put.
  ASSERT_EQ(c.log().size(), 3u);
  EXPECT_EQ(c.log()[2].access, RecordingControl::Access::Put);
  EXPECT_EQ(c.log()[2].value, Variant::I2(7));
  EXPECT_EQ(c.Puts(4).size(), 1u);
}

}  // namespace
}  // namespace dashvell
