// One trace's samples: a ring that keeps the newest kCapacity samples (an
// hour at 100 samples a second, and a little more), each a time and a value
// or a gap, with min/max/sum summaries of every 16, 256 and 4096 samples so
// that a drawing or a span's figures never scan every sample.
//
// Contract: a sample's value holds from its time until the next sample, but
// at most HoldMs(); after that the trace has no data (a gap) until the next
// sample. A gap sample ("n/a", "error", no data) is never a value: it is in
// no minimum, maximum or mean and draws nothing. Times only go forward: a
// sample older than the newest is taken at the newest's time. Memory comes
// in chunks of 4096 samples as the ring fills, then never again; pushing a
// sample allocates nothing otherwise.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "trends/TrendTime.h"

namespace dashvell::trends {

// The columns of a drawing: `count` columns share `span` evenly, on a grid
// that starts at time 0, so that views of one span and width moved by whole
// columns have the same columns (a live view scrolls by whole pixels, and a
// column once drawn can be kept). Column k of the grid holds the times t
// with floor(t * count / span) == k; the drawing shows grid columns `first`
// to first + count - 1, its column i being grid column first + i.
struct TimeColumns {
  TrendMs span = 1;
  int count = 1;
  int64_t first = 0;

  // The columns whose last one holds `t`.
  static TimeColumns Ending(TrendMs t, TrendMs span, int count);
  // The drawing's column of `t`, which may lie outside 0 to count - 1.
  int64_t ColumnOf(TrendMs t) const;
  // The first time of the drawing's column `i` (i = count: the end).
  TrendMs Start(int64_t i) const;
};

// The minimum, maximum, sum and count of the values (not the gaps) of some
// samples. Empty when count is 0, and then min > max.
struct Summary {
  float min = std::numeric_limits<float>::infinity();
  float max = -std::numeric_limits<float>::infinity();
  double sum = 0;
  uint32_t count = 0;

  bool Empty() const { return count == 0; }
  double Mean() const { return count ? sum / count : std::nan(""); }
  void Add(float v) {
    if (v != v) return;  // a gap
    min = v < min ? v : min;
    max = v > max ? v : max;
    sum += v;
    ++count;
  }
  void Merge(const Summary& s) {
    min = s.min < min ? s.min : min;
    max = s.max > max ? s.max : max;
    sum += s.sum;
    count += s.count;
  }
};

class TraceBuffer {
 public:
  static constexpr size_t kChunkSamples = 4096;
  // 88 chunks: 360,448 samples, one hour at 100 Hz and 4.5 s more.
  static constexpr size_t kChunks = 88;
  static constexpr size_t kCapacity = kChunkSamples * kChunks;
  // Three periods of the slowest regular broadcast the panel decodes (1 s):
  // a value not repeated for that long is missing, not steady.
  static constexpr TrendMs kDefaultHoldMs = 3000;
  static constexpr TrendMs kNever = INT64_MAX;

  struct Sample {
    TrendMs t;
    float value;  // not a number for a gap
    bool IsGap() const { return value != value; }
  };

  // `chunks` lets a test wrap the ring quickly.
  explicit TraceBuffer(TrendMs holdMs = kDefaultHoldMs, size_t chunks = kChunks);
  ~TraceBuffer();
  TraceBuffer(const TraceBuffer&) = delete;
  TraceBuffer& operator=(const TraceBuffer&) = delete;

  // A value at `t`; not a finite number is a gap.
  void Push(TrendMs t, double value);
  void PushGap(TrendMs t) { Push(t, std::nan("")); }

  size_t Size() const { return size_; }
  size_t Capacity() const { return capacity_; }
  bool Empty() const { return size_ == 0; }
  // Every sample ever pushed: changes whenever the trace does.
  uint64_t Pushed() const { return pushed_; }
  TrendMs HoldMs() const { return holdMs_; }
  // Sample `i`, 0 the oldest kept. Needs i < Size().
  Sample At(size_t i) const;
  TrendMs OldestTime() const { return At(0).t; }
  TrendMs NewestTime() const { return newest_; }
  // The index of the first sample at or after `t` (Size() when none).
  size_t LowerBound(TrendMs t) const;

  // Whether sample `s` still shows its value at `at` (not before s.t).
  bool Holds(const Sample& s, TrendMs at) const { return !s.IsGap() && at - s.t < holdMs_; }
  // The value shown at `t`: the last sample at or before it, while it holds;
  // nothing for a gap, an expired hold or a time before the first sample.
  std::optional<float> ValueAt(TrendMs t) const;
  // The values shown in [from, to]: the samples in it and the value held
  // at `from`.
  Summary Stats(TrendMs from, TrendMs to) const;
  // For each column, the extremes of the values shown in it (the samples
  // that fall in it and the value held at its start): a column of only gaps
  // stays empty. The count only says whether it is, and there is no sum.
  // `out` takes columns `first` to first + out.size() - 1 of columns.count:
  // a partial repaint decimates only the columns it shows. Samples at or
  // after `until` are left out (a paused view ends inside its last column).
  void Decimate(const TimeColumns& columns, std::span<Summary> out, int first = 0,
                TrendMs until = kNever) const;

  // What the trace holds in memory, for the footprint figure.
  size_t MemoryBytes() const;

 private:
  static constexpr size_t kFan = 16;  // samples or nodes under one node
  struct Extremes {
    float min, max;
  };
  struct Chunk;

  const float& ValueRef(size_t physical) const;
  // The samples [first, last) in logical order, physical order, and within
  // one chunk; kSums adds the mean's sum (a drawing needs only extremes).
  template <bool kSums>
  Summary Range(size_t first, size_t last) const;
  template <bool kSums>
  void PhysicalRange(Summary& s, size_t first, size_t last) const;
  template <bool kSums>
  void ChunkRange(Summary& s, size_t chunk, size_t a, size_t b) const;
  void Summarise(size_t physical);
  // Adds the value held at `at` from before sample `first`, LowerBound(at).
  void AddHeld(Summary& s, size_t first, TrendMs at) const;
  // The first sample at or after `t` in [lo, hi), hi when none.
  size_t Search(size_t lo, size_t hi, TrendMs t) const;
  // The same at or after `from`, looked for first at from + guess.
  size_t Seek(size_t from, TrendMs t, size_t guess) const;

  TrendMs holdMs_;
  size_t capacity_;
  std::vector<std::unique_ptr<Chunk>> chunks_;
  size_t start_ = 0;  // physical index of the oldest sample
  size_t size_ = 0;
  uint64_t pushed_ = 0;
  TrendMs newest_ = 0;
};

}  // namespace dashvell::trends
