// A trend clock for tests: monotonic time and wall-clock time that move
// only when the test says, together.
#pragma once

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

}  // namespace dashvell
