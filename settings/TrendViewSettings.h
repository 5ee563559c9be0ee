// The Trends window's view as dashvell.conf keeps it across runs: the traces
// by plottable id, the span, the layout, and whether the window was open
// when the dashboard ended. Reading never fails: a key missing or unreadable
// reads as the window's default (no trace, its own span, lanes, closed),
// only "true" reads as open, and an empty or repeated id is dropped.
#pragma once

#include "settings/AppSettings.h"
#include "trends/Plottable.h"

namespace dashvell {

struct TrendWindowSettings {
  trends::TrendViewState view;  // spanMs 0: the window's own default
  bool open = false;
  bool operator==(const TrendWindowSettings&) const = default;
};

TrendWindowSettings ReadTrendWindow(const AppSettings& settings);
void WriteTrendWindow(AppSettings& settings, const TrendWindowSettings& kept);

}  // namespace dashvell
