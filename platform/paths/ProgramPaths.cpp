/*
 * Resolves the folder for the program's data. A path set through OverrideDataDirectory wins
 * outright. Otherwise the executable's folder is checked with access(W_OK), and ChooseDataPlace
 * picks either that folder or Qt's per-user configuration location, which is created when missing.
 */
#include "platform/paths/ProgramPaths.h"

#include <unistd.h>

#include <QStandardPaths>
#include <QString>
#include <system_error>

namespace dashvell {
namespace {

std::filesystem::path& Override() {
  // A function-local static, so it is initialised on first use; it starts empty, meaning no
  // override.
  static std::filesystem::path dir;
  return dir;
}

}  // namespace

std::filesystem::path ProgramDirectory() {
  std::error_code ec;
  auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  // If /proc/self/exe cannot be read, this falls back to the working directory; if that fails too,
  // the error_code overload returns an empty path.
  if (ec) return std::filesystem::current_path(ec);
  return exe.parent_path();
}

DataPlace ChooseDataPlace(bool userConfigBuild, bool programDirectoryWritable) {
  if (userConfigBuild || !programDirectoryWritable) return DataPlace::kUserConfig;
  return DataPlace::kBesideProgram;
}

bool UserConfigBuild() {
  return DASHVELL_USER_CONFIG;
}

std::filesystem::path DataPlaceDirectory(DataPlace place) {
  if (place == DataPlace::kBesideProgram) return ProgramDirectory();
  // Qt always names one on Linux: $XDG_CONFIG_HOME, else ~/.config, then the
  // application's name.
  const QString config = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
  std::filesystem::path user(config.toStdString());
  std::error_code ec;
  // Errors are dropped, so the path comes back even when the folder could not be created.
  std::filesystem::create_directories(user, ec);
  return user;
}

std::filesystem::path DataDirectory() {
  if (!Override().empty()) return Override();
  const bool writable = ::access(ProgramDirectory().c_str(), W_OK) == 0;
  return DataPlaceDirectory(ChooseDataPlace(UserConfigBuild(), writable));
}

void OverrideDataDirectory(const std::filesystem::path& dir) {
  Override() = dir;
}

}  // namespace dashvell
