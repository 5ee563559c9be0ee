/*
 * Keeps the list of DBC files in the application settings, loads a list into Live Data, and
 * describes what was read. At start-up, the files named on the command line take the place of the
 * remembered ones. The loaders return a message built from the files that failed, which is empty
 * when every file was read.
 */
#include "app/DbcFiles.h"

#include <QStringList>

#include "settings/AppSettings.h"
#include "settings/AppSettingsKeys.h"

namespace dashvell {

DbcPaths RememberedDbcFiles() {
  DbcPaths paths;
  const QStringList kept = AppSettings().Value(settings_keys::kDbcFiles).toStringList();
  // Empty entries in the kept list are skipped.
  for (const QString& p : kept) {
    if (!p.isEmpty()) paths.emplace_back(p.toStdString());
  }
  return paths;
}

bool RememberDbcFiles(const DbcPaths& paths, std::string& error) {
  QStringList kept;
  for (const auto& p : paths) kept.push_back(QString::fromStdString(p.string()));
  AppSettings settings;
  // An empty list removes the key instead of storing an empty list.
  if (kept.isEmpty()) {
    settings.Remove(settings_keys::kDbcFiles);
  } else {
    settings.SetValue(settings_keys::kDbcFiles, kept);
  }
  // False when the settings could not be written, with the reason in `error`.
  return settings.Sync(error);
}

std::string LoadDbcFiles(live::LiveData& live, const DbcPaths& paths) {
  std::string message;
  // Each unread file adds its error line; with no failure the message stays empty.
  for (const live::DbcFile& f : live.LoadDbcFiles(paths)) {
    if (!f.result.read) message.append(f.result.error).append("\n");
  }
  if (!message.empty())
    message.append("\nLive Data decodes with the other DBC files and the J1939 catalogue.");
  return message;
}

std::string LoadStartupDbcFiles(live::LiveData& live,
                                const std::vector<std::string>& fromCommandLine) {
  DbcPaths paths(fromCommandLine.begin(), fromCommandLine.end());
  // The remembered files are used only when the command line names none; with neither, nothing is
  // loaded.
  if (paths.empty()) paths = RememberedDbcFiles();
  if (paths.empty()) return {};
  return LoadDbcFiles(live, paths);
}

std::string DbcReport(const live::LiveData& live) {
  if (live.DbcFiles().empty()) return "No DBC file is loaded: the J1939 catalogue decodes.\n";
  std::string text;
  for (const live::DbcFile& f : live.DbcFiles()) {
    text.append(f.path.string()).append(": ");
    if (!f.result.read) {
      text.append(f.result.error).append("\n");
      continue;
    }
    text.append(std::to_string(f.result.messages)).append(" messages, ");
    text.append(std::to_string(f.result.warnings)).append(" warnings");
    if (f.result.latin1) text.append(", read as Latin-1");
    text.append("\n");
  }
  // A blank line separates the per-file lines from the combined warnings, and only when there are
  // warnings.
  if (!live.Dbc().Warnings().empty()) text.append("\n");
  for (const dbc::Warning& w : live.Dbc().Warnings()) text.append(w.ToString()).append("\n");
  return text;
}

}  // namespace dashvell
