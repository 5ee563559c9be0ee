// The second settings file: what is set is there for the next run, the first
// settings file is never touched, and a file that cannot be written says so.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "settings/AppSettings.h"
#include "settings/AppSettingsKeys.h"
#include "settings/SettingsFile.h"
#include "tests/support/TempDataDirectory.h"

namespace dashvell {
namespace {

namespace fs = std::filesystem;

TEST(AppSettings, BesideTheFirstSettingsFileAndKeptForTheNextRun) {
  testing::TempDataDirectory dir("app-settings");
  EXPECT_EQ(AppSettings::Path().parent_path(), CSettingsFile::Path().parent_path());
  EXPECT_EQ(AppSettings::Path().filename(), "dashvell.conf");
  {
    AppSettings settings;
    settings.SetValue(settings_keys::kSourceKind, QStringLiteral("slcan"));
    settings.SetValue(settings_keys::kAllowRequests, true);
    std::string error;
    ASSERT_TRUE(settings.Sync(error)) << error;
  }
  const AppSettings again;
  EXPECT_EQ(again.Value(settings_keys::kSourceKind).toString(), QStringLiteral("slcan"));
  EXPECT_TRUE(again.Value(settings_keys::kAllowRequests).toBool());
  EXPECT_EQ(again.Value(settings_keys::kSourceName, QStringLiteral("none")).toString(),
            QStringLiteral("none"))
      << "a key never set reads as its fallback";
  EXPECT_FALSE(fs::exists(CSettingsFile::Path())) << "dvlj1939.ini is not this file's business";
}

TEST(AppSettings, AFileThatCannotBeWrittenSaysSo) {
  testing::TempDataDirectory dir("app-settings-unwritable");
  // A folder that cannot be made, whoever runs the test: its parent is a file.
  const fs::path blocker = dir.path() / "not-a-folder";
  std::ofstream(blocker) << "x";
  AppSettings settings(blocker / "dashvell.conf");
  settings.SetValue(settings_keys::kSourceKind, QStringLiteral("can"));
  std::string error;
  EXPECT_FALSE(settings.Sync(error));
  EXPECT_NE(error.find("dashvell.conf"), std::string::npos) << error;
  EXPECT_EQ(settings.Value(settings_keys::kSourceKind).toString(), QStringLiteral("can"))
      << "kept in memory";
}

}  // namespace
}  // namespace dashvell
