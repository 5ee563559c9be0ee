/*
 * Checks the recording control's answer order for gets: a queued answer is used once before the
 * fixed one, and gets and puts share one log in call order.
 */
#include <gtest/gtest.h>

#include "platform/fakes/RecordingControl.h"

namespace dashvell {
namespace {

TEST(RecordingControl, AnswersQueuedThenFixedResultsAndLogsBoth) {
  RecordingControl c;
  c.SetGetResult(20, Variant::Bool(false));
  c.QueueGetResult(20, Variant::Bool(true));
  EXPECT_TRUE(c.GetProperty(20).boolValue());
  EXPECT_FALSE(c.GetProperty(20).boolValue());
  c.PutProperty(4, Variant::I2(7));
  ASSERT_EQ(c.log().size(), 3u);
  EXPECT_EQ(c.log()[2].access, RecordingControl::Access::Put);
  EXPECT_EQ(c.log()[2].value, Variant::I2(7));
  EXPECT_EQ(c.Puts(4).size(), 1u);
}

}  // namespace
}  // namespace dashvell
