// Root opens any device and writes into any folder, so a case about refused
// rights runs itself again as the unprivileged user nobody. That must work
// from any checkout: the build may lie under a folder nobody may enter (root's
// home, a mktemp -d folder: mode 700), where nobody can neither start a
// program nor make a folder. So the rerun gets a folder of its own in the
// system's temporary folder, owned by nobody, with copies of this test program
// and of every program the case starts; its temporary folders (TempDir) are
// made there too, and the copies are found through Program().
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace dashvell::testing {

struct NobodyRerun {
  // Why the rerun could not be made (nothing ran), or empty.
  std::string cannot;
  // The rerun's exit status: 0 when the case passed as nobody.
  int status = -1;
};

// Runs the test case that calls it again as nobody, in a copy of this
// program with copies of `programs` beside it, and waits for it; its output
// goes where this program's does. Only root can do this.
NobodyRerun RerunThisCaseAsNobody(const std::vector<std::filesystem::path>& programs = {});

// Whether this process is such a rerun.
bool InNobodyRerun();

// The rerun's own folder (temporary folders go there), or empty outside a
// rerun.
std::filesystem::path NobodyRerunFolder();

// Where to start the program built at `built`: its copy in a rerun, else
// `built` itself.
std::filesystem::path Program(const std::filesystem::path& built);

}  // namespace dashvell::testing
