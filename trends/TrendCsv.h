// CSV of a span of traces: a row for every time in [from, to] at which any
// trace has a sample, the time as ISO 8601 local time with milliseconds,
// then one column per trace with the value it shows at that time (held from
// its last sample), empty for a gap. Numbers are the shortest text that
// reads back as the kept value; headings are quoted where CSV needs it.
#pragma once

#include <ostream>
#include <span>
#include <string>

#include "trends/TraceBuffer.h"
#include "trends/TrendTime.h"

namespace dashvell::trends {

struct CsvColumn {
  std::string heading;  // "Boost (psi)"
  const TraceBuffer* trace;
};

// Returns the count of rows written below the heading line.
size_t WriteCsv(std::ostream& out, std::span<const CsvColumn> columns, TrendMs from, TrendMs to,
                const WallClockBase& base);

// `text` as one CSV field: quoted, with its quotes doubled, when it holds a
// comma, a quote or a line break.
std::string CsvField(const std::string& text);

}  // namespace dashvell::trends
