// A millisecond counter for tests that moves only when the code under test
// pauses: each pause steps it by a fixed number of ticks, whatever reading was
// asked for (a coarse counter overshoots), and records what was asked.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/clocks/MillisecondCounter.h"

namespace dashvell {

class FakeCounter : public MillisecondCounter {
 public:
  explicit FakeCounter(uint32_t start = 1000, uint32_t ticksPerPause = 1)
      : now_(start), step_(ticksPerPause) {}

  uint32_t Now() override { return now_; }
  void PauseUntil(uint32_t reading) override {
    now_ += step_;
    asked_.push_back(reading);
  }

  // Time passing outside any pause, as between two timer passes.
  void Advance(uint32_t ms) { now_ += ms; }

  int pauses() const { return int(asked_.size()); }
  // The readings each pause was asked to wait for, in order.
  const std::vector<uint32_t>& asked() const { return asked_; }

 private:
  uint32_t now_;
  uint32_t step_;
  std::vector<uint32_t> asked_;
};

}  // namespace dashvell
