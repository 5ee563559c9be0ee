// Frames a second and bus load, from the frames received and the
// millisecond each arrived, over the last whole second: ten buckets of
// 100 ms, the one filling now left out until it is complete, so a figure is
// at most 100 ms old and always covers exactly one second. Fixed storage.
#pragma once

#include <array>
#include <cstdint>

#include "core/CanFrameBits.h"
#include "core/j1939/Frame.h"

namespace dashvell {

class BusLoadMeter {
 public:
  static constexpr uint32_t kBucketMs = 100;
  static constexpr uint32_t kBuckets = 10;  // the window, one second

  void Add(const CanFrame& frame, uint32_t nowMs) {
    const uint32_t slot = nowMs / kBucketMs;
    Bucket& b = buckets_[slot % buckets_.size()];
    if (b.slot != slot) b = {slot, 0, 0};
    ++b.frames;
    b.bits += uint32_t(ExtendedFrameBits(frame));
  }

  double FramesPerSecond(uint32_t nowMs) const { return double(Sum(nowMs, &Bucket::frames)); }

  // Percent of `bitRate` (bits a second) the frames took on the wire; 0
  // while the bit rate is unknown (0).
  double LoadPercent(uint32_t nowMs, uint32_t bitRate) const {
    if (bitRate == 0) return 0;
    return 100.0 * double(Sum(nowMs, &Bucket::bits)) / double(bitRate);
  }

 private:
  struct Bucket {
    uint32_t slot;  // nowMs / kBucketMs of its frames
    uint32_t frames;
    uint32_t bits;
  };

  // Over the kBuckets whole buckets before the current one. Slots compare
  // by difference, so the wrap of the millisecond counter costs one second
  // of zeros at most.
  uint64_t Sum(uint32_t nowMs, uint32_t Bucket::*what) const {
    const uint32_t current = nowMs / kBucketMs;
    uint64_t sum = 0;
    for (const Bucket& b : buckets_) {
      const uint32_t age = current - b.slot;
      if (age >= 1 && age <= kBuckets) sum += b.*what;
    }
    return sum;
  }

  // The window's buckets and the one filling now.
  std::array<Bucket, kBuckets + 1> buckets_{};
};

}  // namespace dashvell
