#include "tests/support/TempDir.h"

#include <cerrno>
#include <cstdlib>
#include <string>
#include <system_error>

#include "tests/support/NobodyRerun.h"

namespace dashvell::testing {
namespace fs = std::filesystem;

namespace {

// The build's area, or in a case rerun as nobody the rerun's own folder: the
// build may lie where nobody cannot reach.
const fs::path& Area() {
  static const fs::path area = [] {
    fs::path dir = NobodyRerunFolder();
    if (dir.empty()) dir = DASHVELL_TEST_TEMP_DIR;
    std::error_code ec;
    fs::create_directories(dir, ec);
    return dir;
  }();
  return area;
}

}  // namespace

TempDir::TempDir(std::string_view tag) {
  std::string pattern = (Area() / (std::string(tag) + "-XXXXXX")).string();
  if (::mkdtemp(pattern.data()) == nullptr)
    throw std::system_error(errno, std::generic_category(),
                            "cannot make a folder in " + Area().string());
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ec, ignored;
  // Each folder is opened up before the walk goes into it.
  fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ignored);
  for (auto it = fs::recursive_directory_iterator(path_, ec); !ec && it != fs::end(it);
       it.increment(ec)) {
    if (it->is_directory(ignored) && !it->is_symlink(ignored))
      fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
  }
  fs::remove_all(path_, ignored);
}

}  // namespace dashvell::testing
