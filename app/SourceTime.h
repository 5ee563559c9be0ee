// The time the windows show by: the system's millisecond counter and local
// clock, or, while a recording plays, the recording's own: its play position
// as the counter (the trouble codes' times are on it), and the time of day
// it was recorded at when its stamps are dates (candump -L), so that the
// panel's clock and a code's first and last seen read as they did on the
// road. Forwards to the system's otherwise.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <utility>

#include "platform/clocks/LocalClock.h"
#include "platform/clocks/MillisecondCounter.h"

namespace dashvell {

class SourceTime {
 public:
  SourceTime(MillisecondCounter& counter, LocalClock& clock)
      : counter_(*this, counter), clock_(*this, clock) {}
  SourceTime(const SourceTime&) = delete;
  SourceTime& operator=(const SourceTime&) = delete;

  // A recording plays: `positionMs` gives its position on the dispatch's
  // counter; `firstFrameUs`, the first frame's stamp in microseconds, counts
  // as its date when it is one (after 2001; candump -t z stamps are not).
  void Follow(std::function<uint32_t()> positionMs, std::optional<uint64_t> firstFrameUs) {
    position_ = std::move(positionMs);
    constexpr uint64_t kDatesFromUs = 1'000'000'000ull * 1'000'000;  // 2001-09-09
    startUs_ = firstFrameUs && *firstFrameUs >= kDatesFromUs ? firstFrameUs : std::nullopt;
  }
  // Back to the system's time.
  void Unfollow() {
    position_ = {};
    startUs_.reset();
  }

  MillisecondCounter& counter() { return counter_; }
  LocalClock& clock() { return clock_; }

 private:
  class Counter final : public MillisecondCounter {
   public:
    Counter(SourceTime& of, MillisecondCounter& system) : of_(of), system_(system) {}
    uint32_t Now() override { return of_.position_ ? of_.position_() : system_.Now(); }
    void PauseUntil(uint32_t reading) override { system_.PauseUntil(reading); }

   private:
    SourceTime& of_;
    MillisecondCounter& system_;
  };
  class Clock final : public LocalClock {
   public:
    Clock(SourceTime& of, LocalClock& system) : of_(of), system_(system) {}
    TimeOfDay Now() override {
      if (!of_.position_ || !of_.startUs_) return system_.Now();
      return LocalTimeOfDayAt(
          int64_t((*of_.startUs_ + uint64_t(of_.position_()) * 1000) / 1'000'000));
    }

   private:
    SourceTime& of_;
    LocalClock& system_;
  };

  std::function<uint32_t()> position_;
  std::optional<uint64_t> startUs_;
  Counter counter_;
  Clock clock_;
};

}  // namespace dashvell
