// The ring keeps times as the low 32 bits of their millisecond: every kept
// sample lies within 2^32 ms (49 days) of the newest, so its full time is the
// newest's less the 32-bit difference. 8 bytes a sample, and the summaries
// add under 0.6: 8 traces of an hour at 100 Hz take about 25 MB.
#include "trends/TraceBuffer.h"

#include <algorithm>
#include <array>

namespace dashvell::trends {

TimeColumns TimeColumns::Ending(TrendMs t, TrendMs span, int count) {
  span = span > 0 ? span : 1;
  count = count > 0 ? count : 1;
  return {span, count, FloorDiv(t * count, span) - count + 1};
}

int64_t TimeColumns::ColumnOf(TrendMs t) const {
  return FloorDiv(t * count, span) - first;
}

TrendMs TimeColumns::Start(int64_t i) const {
  // The first t with t * count >= k * span: a ceiling.
  return CeilDiv((first + i) * span, count);
}

struct TraceBuffer::Chunk {
  std::array<uint32_t, kChunkSamples> t{};
  std::array<float, kChunkSamples> v;
  // Every 16 samples: their extremes only, which is all a drawing reads
  // (the mean's sums come from the 256s and the samples).
  std::array<Extremes, kChunkSamples / kFan> l1{};
  std::array<Summary, kChunkSamples / kFan / kFan> l2{};
  Summary l3{};

  Chunk() { v.fill(std::nanf("")); }
};

TraceBuffer::TraceBuffer(TrendMs holdMs, size_t chunks)
    : holdMs_(holdMs),
      capacity_(kChunkSamples * (chunks ? chunks : 1)),
      chunks_(chunks ? chunks : 1) {}

TraceBuffer::~TraceBuffer() = default;

const float& TraceBuffer::ValueRef(size_t physical) const {
  return chunks_[physical / kChunkSamples]->v[physical % kChunkSamples];
}

TraceBuffer::Sample TraceBuffer::At(size_t i) const {
  const size_t p = (start_ + i) % capacity_;
  const Chunk& c = *chunks_[p / kChunkSamples];
  const uint32_t low = c.t[p % kChunkSamples];
  return {newest_ - TrendMs(uint32_t(uint32_t(uint64_t(newest_)) - low)), c.v[p % kChunkSamples]};
}

void TraceBuffer::Push(TrendMs t, double value) {
  if (size_ > 0 && t < newest_) t = newest_;
  size_t w;
  if (size_ < capacity_) {
    w = (start_ + size_) % capacity_;
    ++size_;
  } else {
    w = start_;
    start_ = (start_ + 1) % capacity_;
  }
  std::unique_ptr<Chunk>& chunk = chunks_[w / kChunkSamples];
  if (!chunk) chunk = std::make_unique<Chunk>();
  chunk->t[w % kChunkSamples] = uint32_t(uint64_t(t));
  chunk->v[w % kChunkSamples] = std::isfinite(value) ? float(value) : std::nanf("");
  newest_ = t;
  ++pushed_;
  Summarise(w);
}

// A reading takes a summary only for a block that lies whole in the samples
// kept, and the block at the write position never does: the samples kept
// end inside it, or, once the ring has wrapped, begin and end inside it. So
// each summary is made when the last place under it is written, from the
// values there, and stands until the ring comes round to it again.
void TraceBuffer::Summarise(size_t physical) {
  Chunk& c = *chunks_[physical / kChunkSamples];
  const size_t end = physical % kChunkSamples + 1;
  if (end % kFan != 0) return;
  const size_t n1 = end / kFan - 1;
  Summary s1;
  for (size_t k = n1 * kFan; k < end; ++k) s1.Add(c.v[k]);
  c.l1[n1] = {s1.min, s1.max};
  if (end % (kFan * kFan) != 0) return;
  const size_t n2 = n1 / kFan;
  Summary s2;
  for (size_t k = n2 * kFan * kFan; k < end; ++k) s2.Add(c.v[k]);
  c.l2[n2] = s2;
  if (end != kChunkSamples) return;
  Summary s3;
  for (const Summary& s : c.l2) s3.Merge(s);
  c.l3 = s3;
}

size_t TraceBuffer::LowerBound(TrendMs t) const {
  return Search(0, size_, t);
}

size_t TraceBuffer::Search(size_t lo, size_t hi, TrendMs t) const {
  while (lo < hi) {
    const size_t mid = lo + (hi - lo) / 2;
    if (At(mid).t < t) {
      lo = mid + 1;
    } else {
      hi = mid;
    }
  }
  return lo;
}

size_t TraceBuffer::Seek(size_t from, TrendMs t, size_t guess) const {
  // Right at from + guess most of the time: two reads.
  size_t at = std::min(size_, from + guess);
  if (at > from && At(at - 1).t >= t) return Search(from, at - 1, t);
  if (at == size_ || At(at).t >= t) return at;
  // Further on: widen the step until it passes `t`, then halve.
  size_t step = std::max<size_t>(guess, 1);
  size_t lo = at + 1, hi = std::min(size_, at + step);
  while (hi < size_ && At(hi).t < t) {
    lo = hi + 1;
    step *= 2;
    hi = std::min(size_, hi + step);
  }
  return Search(lo, hi, t);
}

std::optional<float> TraceBuffer::ValueAt(TrendMs t) const {
  const size_t after = LowerBound(t + 1);
  if (after == 0) return std::nullopt;
  const Sample s = At(after - 1);
  if (!Holds(s, t)) return std::nullopt;
  return s.value;
}

namespace {

// One value into a summary, without a branch: a gap (not a number) fails
// every comparison and counts nothing. kSums: the mean's sum and count too;
// a drawing needs only the extremes (the count just says "not empty").
template <bool kSums>
inline void AddValue(Summary& s, float v) {
  const bool value = v == v;
  s.min = v < s.min ? v : s.min;
  s.max = v > s.max ? v : s.max;
  s.count += value ? 1u : 0u;
  if constexpr (kSums) s.sum += value ? double(v) : 0.0;
}

template <typename Node>
inline void MergeExtremes(Summary& s, const Node& n) {
  s.min = n.min < s.min ? n.min : s.min;
  s.max = n.max > s.max ? n.max : s.max;
}

template <bool kSums>
inline void MergeNode(Summary& s, const Summary& n) {
  s.min = n.min < s.min ? n.min : s.min;
  s.max = n.max > s.max ? n.max : s.max;
  s.count += n.count;
  if constexpr (kSums) s.sum += n.sum;
}

}  // namespace

template <bool kSums>
void TraceBuffer::ChunkRange(Summary& s, size_t chunk, size_t a, size_t b) const {
  const Chunk& c = *chunks_[chunk];
  constexpr size_t k2 = kFan * kFan;
  if (a == 0 && b == kChunkSamples) return MergeNode<kSums>(s, c.l3);
  // Up the levels from a, across, and down the levels to b.
  if constexpr (kSums) {
    for (; a < b && a % k2 != 0; ++a) AddValue<kSums>(s, c.v[a]);
  } else {
    for (; a < b && a % kFan != 0; ++a) AddValue<kSums>(s, c.v[a]);
    for (; a + kFan <= b && a % k2 != 0; a += kFan) MergeExtremes(s, c.l1[a / kFan]);
  }
  for (; a + k2 <= b; a += k2) MergeNode<kSums>(s, c.l2[a / k2]);
  if constexpr (!kSums) {
    for (; a + kFan <= b; a += kFan) MergeExtremes(s, c.l1[a / kFan]);
  }
  for (; a < b; ++a) AddValue<kSums>(s, c.v[a]);
}

template <bool kSums>
void TraceBuffer::PhysicalRange(Summary& s, size_t first, size_t last) const {
  while (first < last) {
    const size_t chunk = first / kChunkSamples;
    const size_t end = std::min(last, (chunk + 1) * kChunkSamples);
    ChunkRange<kSums>(s, chunk, first % kChunkSamples, end - chunk * kChunkSamples);
    first = end;
  }
}

template <bool kSums>
Summary TraceBuffer::Range(size_t first, size_t last) const {
  Summary s;
  if (first >= last) return s;
  const size_t p = (start_ + first) % capacity_;
  const size_t n = last - first;
  if (p + n <= capacity_) {
    PhysicalRange<kSums>(s, p, p + n);
  } else {
    PhysicalRange<kSums>(s, p, capacity_);
    PhysicalRange<kSums>(s, 0, p + n - capacity_);
  }
  // Without the sums the count only says whether a value was seen.
  if constexpr (!kSums) s.count = s.min <= s.max ? 1 : 0;
  return s;
}

void TraceBuffer::AddHeld(Summary& s, size_t first, TrendMs at) const {
  // A sample right at `at` replaces the held value before anything shows it.
  if (first == 0 || (first < size_ && At(first).t == at)) return;
  const Sample held = At(first - 1);
  if (Holds(held, at)) s.Add(held.value);
}

Summary TraceBuffer::Stats(TrendMs from, TrendMs to) const {
  const size_t first = LowerBound(from);
  Summary s = Range<true>(first, LowerBound(to + 1));
  AddHeld(s, first, from);
  return s;
}

void TraceBuffer::Decimate(const TimeColumns& columns, std::span<Summary> out, int first,
                           TrendMs until) const {
  first = std::clamp(first, 0, columns.count);
  const int last = std::min(columns.count, first + int(out.size()));
  size_t i = LowerBound(columns.Start(first));
  size_t stride = 0;
  for (int c = first; c < last; ++c) {
    const TrendMs start = columns.Start(c);
    const TrendMs end = std::min(columns.Start(c + 1), until);
    // Columns of a steady rate hold about as many samples as the last.
    const size_t j = Seek(i, end, stride);
    stride = j - i;
    Summary s = Range<false>(i, j);
    AddHeld(s, i, start);
    out[size_t(c - first)] = s;
    i = j;
  }
}

size_t TraceBuffer::MemoryBytes() const {
  size_t bytes = sizeof *this + chunks_.capacity() * sizeof(chunks_[0]);
  for (const auto& c : chunks_) bytes += c ? sizeof(Chunk) : 0;
  return bytes;
}

}  // namespace dashvell::trends
