/*
 * Keeps each plottable with its own TraceBuffer in a vector indexed by the order of first Add;
 * lookups by id scan the vector, and revision_ rises whenever the list or a description changes.
 */
#include "trends/TrendStore.h"

namespace dashvell::trends {

size_t TrendStore::Add(const Plottable& p) {
  for (size_t i = 0; i < traces_.size(); ++i) {
    if (traces_[i].what.id == p.id) {
      // Re-adding an identical description leaves revision_ alone, so repeated Adds do not signal
      // a change.
      if (traces_[i].what != p) {
        traces_[i].what = p;
        ++revision_;
      }
      return i;
    }
  }
  traces_.push_back({p, std::make_unique<TraceBuffer>(p.holdMs)});
  ++revision_;
  return traces_.size() - 1;
}

void TrendStore::PushGapAll(TrendMs t) {
  for (Kept& k : traces_) k.buffer->PushGap(t);
}

std::vector<Plottable> TrendStore::Plottables() const {
  std::vector<Plottable> all;
  all.reserve(traces_.size());
  for (const Kept& k : traces_) all.push_back(k.what);
  return all;
}

const TraceBuffer* TrendStore::Open(std::string_view id) {
  for (const Kept& k : traces_) {
    if (k.what.id == id) return k.buffer.get();
  }
  return nullptr;
}

size_t TrendStore::MemoryBytes() const {
  size_t bytes = sizeof *this + traces_.capacity() * sizeof(Kept);
  for (const Kept& k : traces_) bytes += k.buffer->MemoryBytes();
  return bytes;
}

}  // namespace dashvell::trends
