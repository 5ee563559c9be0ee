#include "trends/ColumnCache.h"

#include <algorithm>

namespace dashvell::trends {

void ColumnCache::Get(const TraceBuffer& samples, const TimeColumns& view, int first,
                      std::span<Summary> out, TrendMs until) {
  decimated_ = 0;
  if (&samples != samples_ || view.span != span_ || view.count != count_) {
    samples_ = &samples;
    span_ = view.span;
    count_ = view.count;
    kept_.clear();
  }
  // The grid: column k begins at CeilDiv(k * span, count).
  const auto gridStart = [&](int64_t k) { return CeilDiv(k * span_, count_); };
  // Columns that may have shown samples the ring has let go of (or the value
  // held from one) are dropped; so are columns far behind the view.
  const TrendMs lost = samples.Empty() ? 0 : samples.OldestTime() + samples.HoldMs();
  size_t drop = 0;
  while (drop < kept_.size() && gridStart(base_ + int64_t(drop)) <= lost) ++drop;
  const int64_t want = view.first + first, wantEnd = want + int64_t(out.size());
  const int64_t behind = std::max<int64_t>(0, want - count_ - base_);
  drop = std::max(drop, size_t(std::min<int64_t>(behind, int64_t(kept_.size()))));
  kept_.erase(kept_.begin(), kept_.begin() + int64_t(drop));
  base_ += int64_t(drop);
  if (kept_.empty()) base_ = want;

  // Kept columns are final: each ends at or before the newest sample, so
  // no sample can still fall in it, and before `until`, so none was left out.
  const int64_t finalEnd =
      samples.Empty() ? INT64_MIN : FloorDiv(std::min(samples.NewestTime(), until) * count_, span_);

  // A kept column serves only when it ends before `until` too.
  const int64_t untilEnd =
      until == TraceBuffer::kNever ? INT64_MAX : FloorDiv(until * count_, span_);

  // Each part of [want, wantEnd): from the kept columns or decimated anew.
  int64_t k = want;
  while (k < wantEnd) {
    const int64_t keptEnd = std::min(base_ + int64_t(kept_.size()), std::max(base_, untilEnd));
    if (k >= base_ && k < keptEnd) {
      const int64_t n = std::min(wantEnd, keptEnd) - k;
      std::copy_n(kept_.begin() + (k - base_), n, out.begin() + (k - want));
      k += n;
      continue;
    }
    // Anew up to the kept columns, or to the end.
    const int64_t end = k < base_ ? std::min(wantEnd, base_) : wantEnd;
    const std::span<Summary> part = out.subspan(size_t(k - want), size_t(end - k));
    samples.Decimate(view, part, int(k - view.first), until);
    decimated_ += int(end - k);
    // Keep what is final and touches the kept columns (or starts them).
    const int64_t finalPart = std::min(end, finalEnd);
    if (finalPart > k) {
      if (!kept_.empty() && k == keptEnd) {
        kept_.insert(kept_.end(), part.begin(), part.begin() + (finalPart - k));
      } else if (!kept_.empty() && end == base_ && finalPart == end) {
        kept_.insert(kept_.begin(), part.begin(), part.end());
        base_ = k;
      } else {
        // Apart from the kept columns: keep these instead.
        base_ = k;
        kept_.assign(part.begin(), part.begin() + (finalPart - k));
      }
    }
    k = end;
  }
}

}  // namespace dashvell::trends
