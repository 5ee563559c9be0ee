// A TrendSource that keeps a trace of its own for every plottable it is
// given, from the moment it is given it: "Plot" on an instrument then shows
// the minutes before the click. Whoever decodes the values pushes them here
// by the index Add returned; the store never reads a clock of its own.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "trends/Plottable.h"

namespace dashvell::trends {

class TrendStore : public TrendSource {
 public:
  // Adds a plottable (an id already known keeps its trace and takes the
  // new description) and returns the index to push its samples by.
  size_t Add(const Plottable& p);
  void Push(size_t index, TrendMs t, double value) { traces_[index].buffer->Push(t, value); }
  void PushGap(size_t index, TrendMs t) { traces_[index].buffer->PushGap(t); }
  // Every trace: a gap at `t` (the link was lost, the port closed).
  void PushGapAll(TrendMs t);
  size_t Count() const { return traces_.size(); }
  const TraceBuffer& Trace(size_t index) const { return *traces_[index].buffer; }

  std::vector<Plottable> Plottables() const override;
  const TraceBuffer* Open(std::string_view id) override;
  void Close(std::string_view) override {}
  uint64_t ListRevision() const override { return revision_; }

  size_t MemoryBytes() const;

 private:
  struct Kept {
    Plottable what;
    std::unique_ptr<TraceBuffer> buffer;
  };
  std::vector<Kept> traces_;
  uint64_t revision_ = 0;
};

}  // namespace dashvell::trends
