/*
 * Writes the heading line, then merges the traces' samples in time order: each column walks from
 * LowerBound(from) to LowerBound(to + 1), each row takes the earliest time not yet written, and
 * each column shows the value its last sample at or before that time still holds. RowTime turns
 * that monotonic time into local ISO text through the given WallClockBase.
 */
#include "trends/TrendCsv.h"

#include <charconv>
#include <limits>
#include <vector>

namespace dashvell::trends {
namespace {

// The local time of a row; the zone is looked up once a second, not per row.
class RowTime {
 public:
  explicit RowTime(const WallClockBase& base) : base_(base) {}
  const std::string& Text(TrendMs t) {
    const int64_t epoch = base_.EpochAt(t);
    // The millisecond within the second stays in 0 to 999 before 1970 too: epoch -1250 gives 750,
    // and second -2000.
    const int64_t ms = ((epoch % 1000) + 1000) % 1000;
    const int64_t second = epoch - ms;
    // text_.empty() forces the first lookup, since second_ starts at 0.
    if (second != second_ || text_.empty()) {
      second_ = second;
      local_ = LocalAt(second);
    }
    local_.millisecond = int(ms);
    text_ = IsoLocal(local_);
    return text_;
  }

 private:
  WallClockBase base_;
  int64_t second_ = 0;
  LocalDateTime local_;
  std::string text_;
};

}  // namespace

std::string CsvField(const std::string& text) {
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string quoted = "\"";
  for (char c : text) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + '"';
}

size_t WriteCsv(std::ostream& out, std::span<const CsvColumn> columns, TrendMs from, TrendMs to,
                const WallClockBase& base) {
  out << "time";
  for (const CsvColumn& c : columns) out << ',' << CsvField(c.heading);
  out << '\n';

  // Per column the next sample not yet written and the end of the span.
  struct Walk {
    const TraceBuffer* trace;
    size_t next, end;
  };
  std::vector<Walk> walks;
  for (const CsvColumn& c : columns) {
    const TraceBuffer* t = c.trace;
    if (!t) {
      walks.push_back({nullptr, 0, 0});
      continue;
    }
    walks.push_back({t, t->LowerBound(from), t->LowerBound(to + 1)});
  }

  RowTime rowTime(base);
  std::string line;
  char number[32];
  size_t rows = 0;
  // Each pass writes one row; the walks step past every sample at or before its time, so a time
  // several traces share makes one row, and the loop ends once every walk is spent.
  for (;;) {
    TrendMs at = std::numeric_limits<TrendMs>::max();
    for (const Walk& w : walks) {
      if (w.trace && w.next < w.end) at = std::min(at, w.trace->At(w.next).t);
    }
    if (at == std::numeric_limits<TrendMs>::max()) break;
    line = rowTime.Text(at);
    for (Walk& w : walks) {
      line += ',';
      if (!w.trace) continue;
      while (w.next < w.end && w.trace->At(w.next).t <= at) ++w.next;
      if (w.next == 0) continue;
      const TraceBuffer::Sample s = w.trace->At(w.next - 1);
      if (!w.trace->Holds(s, at)) continue;
      // std::to_chars with no format writes the shortest text that reads back as the same float.
      const auto r = std::to_chars(number, number + sizeof number, s.value);
      line.append(number, r.ptr);
    }
    line += '\n';
    out << line;
    ++rows;
  }
  return rows;
}

}  // namespace dashvell::trends
