// Where the settings file and ports/ go: beside a source build's program,
// always in the user's configuration folder for an installed one.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QCoreApplication>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/paths/ProgramPaths.h"
#include "tests/support/NamedRows.h"
#include "tests/support/TempDir.h"

namespace dashvell {
namespace {

namespace fs = std::filesystem;

TEST(ChooseDataPlace, AnInstalledBuildNeverWritesBesideTheProgramEvenWhenItCould) {
  struct Row : NamedRow {
    bool userConfigBuild;
    bool writable;
    DataPlace expected;
  } rows[] = {
      {"source build, writable folder", false, true, DataPlace::kBesideProgram},
      {"source build, read-only folder", false, false, DataPlace::kUserConfig},
      {"installed build run by root", true, true, DataPlace::kUserConfig},
      {"installed build run by a user", true, false, DataPlace::kUserConfig},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(ChooseDataPlace(row.userConfigBuild, row.writable), row.expected) << row.name;
  }
}

// Points $XDG_CONFIG_HOME at a fresh folder for the test, so that nothing
// lands in the real user's configuration.
class ConfigHomeTest : public ::testing::Test {
 protected:
  ConfigHomeTest() {
    if (const char* old = ::getenv("XDG_CONFIG_HOME")) old_ = old;
    ::setenv("XDG_CONFIG_HOME", home_.path().c_str(), 1);
  }
  ~ConfigHomeTest() override {
    if (old_) {
      ::setenv("XDG_CONFIG_HOME", old_->c_str(), 1);
    } else {
      ::unsetenv("XDG_CONFIG_HOME");
    }
  }

  fs::path AppFolder() const {
    return home_.path() / QCoreApplication::applicationName().toStdString();
  }

  testing::TempDir home_{"config-home"};
  std::optional<std::string> old_;
};

TEST_F(ConfigHomeTest, TheUserPlaceIsTheApplicationsFolderInTheConfigHomeMadeWhenMissing) {
  ASSERT_FALSE(QCoreApplication::applicationName().isEmpty());
  ASSERT_FALSE(fs::exists(AppFolder()));
  EXPECT_EQ(DataPlaceDirectory(DataPlace::kUserConfig), AppFolder());
  EXPECT_TRUE(fs::is_directory(AppFolder()));
  // Asking again finds the folder there and leaves it be.
  EXPECT_EQ(DataPlaceDirectory(DataPlace::kUserConfig), AppFolder());
}

TEST_F(ConfigHomeTest, ThePlaceBesideTheProgramIsTheExecutablesFolder) {
  EXPECT_EQ(DataPlaceDirectory(DataPlace::kBesideProgram), ProgramDirectory());
  EXPECT_EQ(ProgramDirectory(), fs::canonical("/proc/self/exe").parent_path());
  EXPECT_FALSE(fs::exists(AppFolder()));
}

TEST_F(ConfigHomeTest, ThisBuildKeepsItsFilesWhereItsKindSays) {
  // The test programs sit in the build's writable bin/ folder.
  ASSERT_EQ(::access(ProgramDirectory().c_str(), W_OK), 0);
  if (UserConfigBuild()) {
    EXPECT_EQ(DataDirectory(), AppFolder());
  } else {
    EXPECT_EQ(DataDirectory(), ProgramDirectory());
    EXPECT_FALSE(fs::exists(AppFolder()));
  }
}

}  // namespace
}  // namespace dashvell
