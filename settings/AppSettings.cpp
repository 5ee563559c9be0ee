/*
 * Keeps the dashboard's settings in a QSettings INI file at a given path, turning std::string_view
 * keys into QString for every read, write and removal. Sync then writes what was set and turns the
 * QSettings status into true or a one-sentence error naming the file.
 */
#include "settings/AppSettings.h"

#include "platform/paths/ProgramPaths.h"

namespace dashvell {
namespace {

// The view's explicit length is used, so the key needs no terminating null.
QString Key(std::string_view key) {
  return QString::fromUtf8(key.data(), qsizetype(key.size()));
}

}  // namespace

std::filesystem::path AppSettings::Path() {
  return DataDirectory() / "dashvell.conf";
}

AppSettings::AppSettings(const std::filesystem::path& path)
    : settings_(QString::fromStdString(path.string()), QSettings::IniFormat) {}

QVariant AppSettings::Value(std::string_view key, const QVariant& fallback) const {
  return settings_.value(Key(key), fallback);
}

void AppSettings::SetValue(std::string_view key, const QVariant& value) {
  settings_.setValue(Key(key), value);
}

void AppSettings::Remove(std::string_view key) {
  settings_.remove(Key(key));
}

// After sync, status gives the outcome, and each failure becomes one sentence naming the file.
bool AppSettings::Sync(std::string& error) {
  settings_.sync();
  switch (settings_.status()) {
    case QSettings::NoError:
      return true;
    case QSettings::AccessError:
      error = "cannot write " + settings_.fileName().toStdString();
      return false;
    case QSettings::FormatError:
      error = settings_.fileName().toStdString() + " is not a settings file";
      return false;
  }
  // Reached only for a status outside the three handled.
  return false;
}

}  // namespace dashvell
