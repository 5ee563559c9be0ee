/*
 * Moves the Trends window's kept view between TrendWindowSettings and AppSettings under four keys:
 * trace ids, span in milliseconds, layout and the open flag. Reading cleans up what it finds.
 * Writing stores a span of 0 by removing its key, and a missing key reads back as 0.
 */
#include "settings/TrendViewSettings.h"

#include <QStringList>
#include <algorithm>

#include "settings/AppSettingsKeys.h"

namespace dashvell {
namespace {

namespace keys = settings_keys;

// The layouts as the file names them, in TrendViewState's order.
constexpr const char* kLanes = "lanes";
constexpr const char* kUnitAxes = "unitAxes";

}  // namespace

TrendWindowSettings ReadTrendWindow(const AppSettings& settings) {
  TrendWindowSettings kept;
  for (const QString& id : settings.Value(keys::kTrendTraces).toStringList()) {
    const std::string text = id.trimmed().toStdString();
    std::vector<std::string>& ids = kept.view.traceIds;
    // Each id is trimmed before the checks, so " a" and "a" count as the same id and a blank entry
    // is dropped.
    if (!text.empty() && std::find(ids.begin(), ids.end(), text) == ids.end()) ids.push_back(text);
  }
  bool ok = false;
  const qlonglong span = settings.Value(keys::kTrendSpanMs).toLongLong(&ok);
  kept.view.spanMs = ok && span > 0 ? span : 0;
  // Any layout text other than unitAxes, including none at all, reads as lanes.
  kept.view.sharedAxes = settings.Value(keys::kTrendLayout).toString() == QLatin1String(kUnitAxes);
  // Compared as text, so only exactly "true" opens the window.
  kept.open = settings.Value(keys::kTrendOpen).toString() == QLatin1String("true");
  return kept;
}

void WriteTrendWindow(AppSettings& settings, const TrendWindowSettings& kept) {
  QStringList ids;
  for (const std::string& id : kept.view.traceIds) ids << QString::fromStdString(id);
  settings.SetValue(keys::kTrendTraces, ids);
  if (kept.view.spanMs > 0) {
    settings.SetValue(keys::kTrendSpanMs, qlonglong(kept.view.spanMs));
  } else {
    settings.Remove(keys::kTrendSpanMs);
  }
  settings.SetValue(keys::kTrendLayout, QLatin1String(kept.view.sharedAxes ? kUnitAxes : kLanes));
  settings.SetValue(keys::kTrendOpen, kept.open);
}

}  // namespace dashvell
