// Trend clocks for tests: monotonic time and wall-clock time that move
// only when the test says, together; and one that reads a fake millisecond
// counter, as the system's reads the system's counter.
#pragma once

#include "platform/clocks/MillisecondCounter.h"
#include "trends/TrendTime.h"

namespace dashvell {

class FakeTrendClock : public trends::TrendClock {
 public:
  // Monotonic `now` is wall-clock `epochMs` (2026-06-15T10:00:00Z by default).
  explicit FakeTrendClock(trends::TrendMs now = 1'000'000, int64_t epochMs = 1'781'517'600'000)
      : now_(now), epoch_(epochMs) {}

  trends::TrendMs Now() override { return now_; }
  trends::WallClockBase Base() override { return {now_, epoch_}; }
  void Advance(trends::TrendMs ms) {
    now_ += ms;
    epoch_ += ms;
  }

 private:
  trends::TrendMs now_;
  int64_t epoch_;
};

// Monotonic time is the counter's reading widened to 64 bits, so that the
// frames' times and the window's "now" agree; the wall clock stands at
// `epochAtZero` plus it (2026-06-15T10:00:00Z at the fake counter's start).
class CounterTrendClock : public trends::TrendClock {
 public:
  explicit CounterTrendClock(MillisecondCounter& counter,
                             int64_t epochAtZero = 1'781'517'600'000 - 1'000)
      : counter_(counter), epochAtZero_(epochAtZero) {}

  trends::TrendMs Now() override {
    last_ = trends::Unwrap(counter_.Now(), last_);
    return last_;
  }
  trends::WallClockBase Base() override {
    const trends::TrendMs now = Now();
    return {now, epochAtZero_ + now};
  }

 private:
  MillisecondCounter& counter_;
  int64_t epochAtZero_;
  trends::TrendMs last_ = 0;
};

}  // namespace dashvell
