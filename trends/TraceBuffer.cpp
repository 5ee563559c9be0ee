// The ring keeps times as the low 32 bits of their millisecond: every kept
// sample lies within 2^32 ms (49 days) of the newest, so its full time is the
// newest's less the 32-bit difference. 8 bytes a sample, and the summaries
// add 1.5: 8 traces of an hour at 100 Hz fit in under 30 MB.
#include "trends/TraceBuffer.h"

#include <algorithm>
#include <array>

namespace dashvell::trends {

int TimeColumns::ColumnOf(TrendMs t) const {
  const TrendMs d = t - from;
  if (t >= to) return d == Span() ? count - 1 : int((d * count) / Span());
  // Floor division: times before `from` land in negative columns.
  const TrendMs scaled = d * count;
  return int(scaled >= 0 ? scaled / Span() : -((-scaled + Span() - 1) / Span()));
}

TrendMs TimeColumns::Start(int i) const {
  // The first t with (t - from) * count >= i * span: a ceiling.
  const TrendMs scaled = TrendMs(i) * Span();
  return from + (scaled + count - 1) / count;
}

struct TraceBuffer::Chunk {
  std::array<uint32_t, kChunkSamples> t{};
  std::array<float, kChunkSamples> v;
  std::array<Summary, kChunkSamples / kFan> l1{};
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
  Resummarise(w);
}

// The summaries over `physical` again, from their 16 parts each: the value
// written there may have replaced the minimum or the maximum of an old one.
void TraceBuffer::Resummarise(size_t physical) {
  Chunk& c = *chunks_[physical / kChunkSamples];
  const size_t offset = physical % kChunkSamples;
  const size_t n1 = offset / kFan, n2 = n1 / kFan;
  Summary s1;
  for (size_t k = n1 * kFan; k < (n1 + 1) * kFan; ++k) s1.Add(c.v[k]);
  c.l1[n1] = s1;
  Summary s2;
  for (size_t k = n2 * kFan; k < (n2 + 1) * kFan; ++k) s2.Merge(c.l1[k]);
  c.l2[n2] = s2;
  Summary s3;
  for (const Summary& s : c.l2) s3.Merge(s);
  c.l3 = s3;
}

size_t TraceBuffer::LowerBound(TrendMs t) const {
  size_t lo = 0, hi = size_;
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

size_t TraceBuffer::Gallop(size_t from, TrendMs t) const {
  // Columns are walked left to right and most hold a few hundred samples at
  // most: widen the step from `from` until it passes `t`, then halve.
  size_t lo = from, step = 1, hi = from;
  while (hi < size_ && At(hi).t < t) {
    lo = hi + 1;
    hi = std::min(size_, hi + step);
    step *= 2;
  }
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

std::optional<float> TraceBuffer::ValueAt(TrendMs t) const {
  const size_t after = LowerBound(t + 1);
  if (after == 0) return std::nullopt;
  const Sample s = At(after - 1);
  if (!Holds(s, t)) return std::nullopt;
  return s.value;
}

Summary TraceBuffer::PhysicalRange(size_t first, size_t last) const {
  Summary s;
  size_t p = first;
  while (p < last) {
    const Chunk& c = *chunks_[p / kChunkSamples];
    const size_t o = p % kChunkSamples;
    if (o == 0 && p + kChunkSamples <= last) {
      s.Merge(c.l3);
      p += kChunkSamples;
    } else if (o % (kFan * kFan) == 0 && p + kFan * kFan <= last) {
      s.Merge(c.l2[o / (kFan * kFan)]);
      p += kFan * kFan;
    } else if (o % kFan == 0 && p + kFan <= last) {
      s.Merge(c.l1[o / kFan]);
      p += kFan;
    } else {
      s.Add(c.v[o]);
      ++p;
    }
  }
  return s;
}

Summary TraceBuffer::Range(size_t first, size_t last) const {
  if (first >= last) return {};
  const size_t p = (start_ + first) % capacity_;
  const size_t n = last - first;
  if (p + n <= capacity_) return PhysicalRange(p, p + n);
  Summary s = PhysicalRange(p, capacity_);
  s.Merge(PhysicalRange(0, p + n - capacity_));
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
  Summary s = Range(first, LowerBound(to + 1));
  AddHeld(s, first, from);
  return s;
}

void TraceBuffer::Decimate(const TimeColumns& columns, std::span<Summary> out, int first) const {
  first = std::clamp(first, 0, columns.count);
  const int last = std::min(columns.count, first + int(out.size()));
  size_t i = LowerBound(columns.Start(first));
  for (int c = first; c < last; ++c) {
    const TrendMs start = columns.Start(c);
    const TrendMs end = c + 1 < columns.count ? columns.Start(c + 1) : columns.to + 1;
    const size_t j = Gallop(i, end);
    Summary s = Range(i, j);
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
