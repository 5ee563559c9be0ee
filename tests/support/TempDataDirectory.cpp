/*
 * The constructor sets OverrideDataDirectory, and the destructor clears it with an empty path
 * before TempDir removes the folder.
 */
#include "tests/support/TempDataDirectory.h"

#include "platform/paths/ProgramPaths.h"

namespace dashvell::testing {

TempDataDirectory::TempDataDirectory(std::string_view tag) : TempDir(tag) {
  OverrideDataDirectory(path());
}

TempDataDirectory::~TempDataDirectory() {
  OverrideDataDirectory({});
}

}  // namespace dashvell::testing
