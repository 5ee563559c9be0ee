// What the Trends window can plot and where it reads it: each plottable has
// an id, a name and a unit (and may say its scale and how long a value
// holds); a source lists them and hands out the samples kept for each. The
// window knows nothing of where the values come from.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "trends/TraceBuffer.h"

namespace dashvell::trends {

struct Plottable {
  std::string id;    // stable across runs: what the settings keep
  std::string name;  // as the list and the plot show it
  std::string unit;  // "psi", "rpm"; empty for a plain number
  // A fixed vertical scale, as the instrument's dial has; none scales to
  // what the view shows.
  std::optional<double> scaleMin, scaleMax;
  TrendMs holdMs = TraceBuffer::kDefaultHoldMs;
  bool operator==(const Plottable&) const = default;
};

class TrendSource {
 public:
  virtual ~TrendSource() = default;
  // Everything that can be plotted now, in the order the list shows it. The
  // list may grow while the window is open (signals appear).
  virtual std::vector<Plottable> Plottables() const = 0;
  // The samples kept for `id`, from now on at the latest: a source that
  // keeps only what is plotted starts here. Null for an id it does not know.
  virtual const TraceBuffer* Open(std::string_view id) = 0;
  // The window no longer plots `id`; a source may stop keeping it.
  virtual void Close(std::string_view id) = 0;
  // Changes whenever Plottables() may have (a plottable added or described
  // anew): a window that saw another revision reads the list again.
  virtual uint64_t ListRevision() const { return 0; }
};

// What the window shows, as the settings keep it across runs: the traces
// by id in their order, the span and the layout.
struct TrendViewState {
  std::vector<std::string> traceIds;
  TrendMs spanMs = 0;
  bool sharedAxes = false;  // one axis per unit instead of a lane per trace
  bool operator==(const TrendViewState&) const = default;
};

}  // namespace dashvell::trends
