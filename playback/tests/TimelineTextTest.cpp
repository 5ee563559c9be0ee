// The timeline's times and a recording's elapsed time and size, worked out
// by hand.
#include <gtest/gtest.h>

#include <string>

#include "playback/TimelineText.h"
#include "tests/support/NamedRows.h"

namespace dashvell {
namespace {

// The recording's length decides the form: once it reaches an hour, every time shows hours.
struct TimeRow : NamedRow {
  uint64_t timeUs, lengthUs;
  const char* shown;
};

// 59.96 s shows 59.9, cut and not rounded; 5.3 s in a two-hour recording shows 0:00:05.3; hours
// grow past two digits.
const TimeRow kTimes[] = {
    {"Start", 0, 0, "0:00.0"},
    {"TenthsAreCutNotRounded", 59'960'000, 60'000'000, "0:59.9"},
    {"Minutes", 61'250'000, 600'000'000, "1:01.2"},
    {"JustUnderAnHour", 3'599'999'999, 3'599'999'999, "59:59.9"},
    {"HoursOnceTheLengthHasThem", 5'300'000, 3'600'000'000, "0:00:05.3"},
    {"Hours", 3'725'300'000, 7'200'000'000, "1:02:05.3"},
    {"ManyHours", 100 * 3'600'000'000ull, 100 * 3'600'000'000ull, "100:00:00.0"},
};

class Times : public ::testing::TestWithParam<TimeRow> {};

TEST_P(Times, AsTheTimelineShowsThem) {
  EXPECT_EQ(TimelineTime(GetParam().timeUs, GetParam().lengthUs), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(Timeline, Times, ::testing::ValuesIn(kTimes), RowName());

// Sizes step by 1000 with one rounded decimal: 999'950 bytes would round to 1000.0 kB, so it shows
// as 1.0 MB, while 999'949 stays 999.9 kB.
TEST(RecordingTexts, ElapsedTimeAndSize) {
  EXPECT_EQ(ElapsedTime(0), "0:00:00");
  EXPECT_EQ(ElapsedTime(3725), "1:02:05");
  EXPECT_EQ(SizeText(0), "0 B");
  EXPECT_EQ(SizeText(999), "999 B");
  EXPECT_EQ(SizeText(1000), "1.0 kB");
  EXPECT_EQ(SizeText(4321), "4.3 kB");
  EXPECT_EQ(SizeText(999'949), "999.9 kB");
  EXPECT_EQ(SizeText(999'950), "1.0 MB");
  EXPECT_EQ(SizeText(12'500'000), "12.5 MB");
  EXPECT_EQ(SizeText(1'234'567'890), "1.2 GB");
}

}  // namespace
}  // namespace dashvell
