// The second settings file, dashvell.conf beside dvlj1939.ini: what the
// dashboard keeps across runs beyond the port and the voltmeter source (the
// connection chosen, DBC files, trends, the node's identity). Qt's INI
// format, so users may read and edit it; dvlj1939.ini is never touched here.
// Reading never fails (a missing or unreadable key reads as its fallback);
// writing says whether it reached the disk. The keys are in
// settings/AppSettingsKeys.h.
#pragma once

#include <QSettings>
#include <QVariant>
#include <filesystem>
#include <string>
#include <string_view>

namespace dashvell {

class AppSettings {
 public:
  // dashvell.conf in the data folder, beside dvlj1939.ini; computed afresh
  // on every call, as the data folder may move between runs.
  static std::filesystem::path Path();

  explicit AppSettings(const std::filesystem::path& path = Path());

  QVariant Value(std::string_view key, const QVariant& fallback = {}) const;
  void SetValue(std::string_view key, const QVariant& value);
  void Remove(std::string_view key);

  // Writes what was set to the disk; false with one sentence in `error`
  // when the file cannot be written (the values stay set in memory).
  bool Sync(std::string& error);

 private:
  mutable QSettings settings_;
};

}  // namespace dashvell
