// The decimated columns of one trace kept between repaints. Columns of one
// span and width lie on one grid (TimeColumns), so a live view that moved
// on by a few columns decimates only those: a column is kept once no sample
// can still fall in it (the trace's newest sample is past its end) and
// until the ring lets go of the samples it showed.
//
// Contract: Get gives exactly what TraceBuffer::Decimate gives for the same
// columns, whatever was asked before.
#pragma once

#include <span>
#include <vector>

#include "trends/TraceBuffer.h"

namespace dashvell::trends {

class ColumnCache {
 public:
  // Columns `first` to first + out.size() - 1 of `view` for `samples`,
  // without the samples at or after `until`.
  void Get(const TraceBuffer& samples, const TimeColumns& view, int first, std::span<Summary> out,
           TrendMs until = TraceBuffer::kNever);
  void Clear() { kept_.clear(); }
  // How many columns the last Get decimated anew: for the tests.
  int decimated() const { return decimated_; }

 private:
  const TraceBuffer* samples_ = nullptr;
  TrendMs span_ = 0;
  int count_ = 0;
  int64_t base_ = 0;  // the grid column of kept_[0]
  std::vector<Summary> kept_;
  int decimated_ = 0;
};

}  // namespace dashvell::trends
