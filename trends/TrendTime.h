// Time for the trends: samples carry a monotonic time in milliseconds
// (TrendMs, the same steady clock as the dashboard's millisecond counter, but
// 64 bits wide so that it never wraps), and this is the one place that turns
// such a time into wall-clock time for the axes, the cursor and the export.
#pragma once

#include <cstdint>
#include <string>

namespace dashvell::trends {

// Milliseconds of the monotonic clock.
using TrendMs = int64_t;

// Divisions that round down and up, also below zero (b > 0).
constexpr int64_t FloorDiv(int64_t a, int64_t b) {
  return a / b - (a % b != 0 && a < 0 ? 1 : 0);
}
constexpr int64_t CeilDiv(int64_t a, int64_t b) {
  return -FloorDiv(-a, b);
}

// The 64-bit time whose low 32 bits are `counterMs` (a reading of the
// wrapping 32-bit millisecond counter) and which lies nearest to `near`: a
// frame's time stamp taken within 24 days of `near` unwraps exactly.
TrendMs Unwrap(uint32_t counterMs, TrendMs near);

// The monotonic clock and the wall clock read at one moment: any monotonic
// time converts to wall-clock milliseconds since 1970 (UTC) through it.
struct WallClockBase {
  TrendMs monotonicMs = 0;
  int64_t epochMs = 0;

  int64_t EpochAt(TrendMs t) const { return epochMs + (t - monotonicMs); }
};

// Where the trends read the time: the window asks it for "now" and for the
// wall clock. Tests give a fake that moves only when told.
class TrendClock {
 public:
  virtual ~TrendClock() = default;
  virtual TrendMs Now() = 0;
  // Both clocks read together.
  virtual WallClockBase Base() = 0;
};

// The system's steady clock (the dashboard's millisecond counter reads its
// low 32 bits) and its real-time clock.
TrendClock& SystemTrendClock();

// A wall-clock moment broken down in the local time zone.
struct LocalDateTime {
  int year = 1970, month = 1, day = 1;
  int hour = 0, minute = 0, second = 0, millisecond = 0;
  int utcOffsetMinutes = 0;  // east of UTC positive
};

LocalDateTime LocalAt(int64_t epochMs);

// "2026-12-13T04:53:01.123+01:00": ISO 8601, local time with milliseconds
// and the zone's offset, so that a file read in another zone or across a
// change of daylight saving time still names one instant.
std::string IsoLocal(const LocalDateTime& t);

// "04:53:01" and "04:53:01.123", for axes and the cursor.
std::string TimeOfDayText(const LocalDateTime& t, bool withMilliseconds);

}  // namespace dashvell::trends
