// Decoded records and received bytes a second over the last five seconds,
// from the receive stream's plain counters, sampled about once a second.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace dashvell {

class LinkRates {
 public:
  static constexpr uint32_t kSpanMs = 5000;

  // The counters as they stand at `nowMs` (the millisecond counter).
  void Sample(uint32_t nowMs, uint64_t records, uint64_t bytes) {
    samples_[next_] = {nowMs, records, bytes};
    next_ = (next_ + 1) % samples_.size();
    if (count_ < samples_.size()) ++count_;
  }

  double RecordsPerSecond() const { return Rate(&Counts::records); }
  double BytesPerSecond() const { return Rate(&Counts::bytes); }

 private:
  struct Counts {
    uint32_t ms;
    uint64_t records;
    uint64_t bytes;
  };

  // Between the newest sample and the oldest one at most kSpanMs before it.
  double Rate(uint64_t Counts::*which) const {
    if (count_ < 2) return 0;
    const Counts& newest = samples_[(next_ + samples_.size() - 1) % samples_.size()];
    const Counts* oldest = nullptr;
    for (size_t i = 0; i < count_; ++i) {
      const Counts& s = samples_[(next_ + samples_.size() - count_ + i) % samples_.size()];
      if (newest.ms - s.ms <= kSpanMs) {
        oldest = &s;
        break;
      }
    }
    if (!oldest || oldest == &newest) return 0;
    return double(newest.*which - oldest->*which) * 1000.0 / double(newest.ms - oldest->ms);
  }

  std::array<Counts, 16> samples_{};
  size_t next_ = 0;
  size_t count_ = 0;
};

}  // namespace dashvell
