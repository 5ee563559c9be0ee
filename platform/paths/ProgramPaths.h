// Where the program keeps what lives "beside the program": the settings file
// and the ports/ folder. A build run from the source tree keeps them in the
// executable's own folder while that is writable; an installed build
// (DASHVELL_USER_CONFIG) always in the user's configuration folder.
#pragma once

#include <filesystem>

namespace dashvell {

// The folder that holds the running executable, from /proc/self/exe.
std::filesystem::path ProgramDirectory();

enum class DataPlace { kBesideProgram, kUserConfig };

// The choice itself. An installed program must not write into /usr/bin even
// when root runs it and could, so there the program's folder never counts.
DataPlace ChooseDataPlace(bool userConfigBuild, bool programDirectoryWritable);

// Whether this build was configured with DASHVELL_USER_CONFIG.
bool UserConfigBuild();

// The folder a place stands for: ProgramDirectory(), or the application's
// per-user configuration folder ($XDG_CONFIG_HOME/dashvell), created when
// missing.
std::filesystem::path DataPlaceDirectory(DataPlace place);

// The folder chosen for this build and this executable.
std::filesystem::path DataDirectory();

// Tests point both at a folder of their own; an empty path restores the default.
void OverrideDataDirectory(const std::filesystem::path& dir);

}  // namespace dashvell
