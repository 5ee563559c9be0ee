#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "platform/clocks/CrtRand.h"
#include "platform/clocks/LocalClock.h"
#include "platform/clocks/MillisecondCounter.h"
#include "tests/support/NamedRows.h"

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

// A recording's moments read as the local time of day they were recorded
// at. POSIX zone strings, so that no zone database is needed.
struct TimeOfDayCase : NamedRow {
  const char* zone;
  int64_t seconds;
  TimeOfDay expected;
};

class LocalTimeOfDay : public ::testing::TestWithParam<TimeOfDayCase> {
 protected:
  void SetUp() override {
    if (const char* tz = std::getenv("TZ")) saved_ = tz;
    hadZone_ = std::getenv("TZ") != nullptr;
  }
  void TearDown() override {
    if (hadZone_) {
      ::setenv("TZ", saved_.c_str(), 1);
    } else {
      ::unsetenv("TZ");
    }
    ::tzset();
  }
  std::string saved_;
  bool hadZone_ = false;
};

TEST_P(LocalTimeOfDay, IsTheZonesHourMinuteAndSecond) {
  const TimeOfDayCase& c = GetParam();
  ::setenv("TZ", c.zone, 1);
  ::tzset();
  const TimeOfDay t = LocalTimeOfDayAt(c.seconds);
  EXPECT_EQ(t.hour, c.expected.hour);
  EXPECT_EQ(t.minute, c.expected.minute);
  EXPECT_EQ(t.second, c.expected.second);
}

// 1,700,000,000 s after 1970 is 2023-11-14 22:13:20 UTC (19,675 days and
// 80,000 s: 22 h 13 min 20 s).
INSTANTIATE_TEST_SUITE_P(
    Clocks, LocalTimeOfDay,
    ::testing::Values(TimeOfDayCase{"Epoch", "UTC0", 0, {0, 0, 0}},
                      TimeOfDayCase{"LastSecondOfTheFirstDay", "UTC0", 86'399, {23, 59, 59}},
                      TimeOfDayCase{"ARecordingInUtc", "UTC0", 1'700'000'000, {22, 13, 20}},
                      TimeOfDayCase{"FiveHoursWest", "EST5", 1'700'000'000, {17, 13, 20}},
                      TimeOfDayCase{"OneHourEastPastMidnight", "CET-1", 1'700'006'400, {1, 0, 0}}),
    RowName());

}  // namespace
}  // namespace dashvell
