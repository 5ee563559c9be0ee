/*
 * Widens 32-bit counter readings to 64-bit time, reads the system's steady and real-time clocks,
 * and turns epoch milliseconds into local broken-down time and its texts. Base reads the two
 * clocks back to back so that one WallClockBase pairs nearly simultaneous readings.
 */
#include "trends/TrendTime.h"

#include <chrono>
#include <cstdio>
#include <ctime>

namespace dashvell::trends {

TrendMs Unwrap(uint32_t counterMs, TrendMs near) {
  // The signed 32-bit distance from near's low bits to the reading.
  const auto delta = int32_t(counterMs - uint32_t(uint64_t(near)));
  return near + delta;
}

namespace {

class SystemClock : public TrendClock {
 public:
  TrendMs Now() override {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
  }
  WallClockBase Base() override {
    using namespace std::chrono;
    const TrendMs mono = Now();
    const int64_t epoch =
        duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    return {mono, epoch};
  }
};

}  // namespace

TrendClock& SystemTrendClock() {
  static SystemClock clock;
  return clock;
}

LocalDateTime LocalAt(int64_t epochMs) {
  // Rounded down: times before 1970 still break down right.
  const int64_t seconds = FloorDiv(epochMs, 1000);
  const auto wall = std::time_t(seconds);
  std::tm tm{};
  localtime_r(&wall, &tm);
  LocalDateTime t;
  t.year = tm.tm_year + 1900;
  t.month = tm.tm_mon + 1;
  t.day = tm.tm_mday;
  t.hour = tm.tm_hour;
  t.minute = tm.tm_min;
  t.second = tm.tm_sec;
  // Since seconds was floored this stays 0 to 999: epochMs -1 gives 999.
  t.millisecond = int(epochMs - seconds * 1000);
  // tm_gmtoff counts seconds east of UTC, matching the field's sign.
  t.utcOffsetMinutes = int(tm.tm_gmtoff / 60);
  return t;
}

std::string IsoLocal(const LocalDateTime& t) {
  // The sign is printed apart from the magnitude, so -90 reads -01:30.
  const int offset = t.utcOffsetMinutes < 0 ? -t.utcOffsetMinutes : t.utcOffsetMinutes;
  char text[48];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03d%c%02d:%02d", t.year, t.month,
                t.day, t.hour, t.minute, t.second, t.millisecond,
                t.utcOffsetMinutes < 0 ? '-' : '+', offset / 60, offset % 60);
  return text;
}

std::string TimeOfDayText(const LocalDateTime& t, bool withMilliseconds) {
  char text[24];
  if (withMilliseconds) {
    std::snprintf(text, sizeof text, "%02d:%02d:%02d.%03d", t.hour, t.minute, t.second,
                  t.millisecond);
  } else {
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", t.hour, t.minute, t.second);
  }
  return text;
}

}  // namespace dashvell::trends
