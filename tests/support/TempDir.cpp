#include "tests/support/TempDir.h"

#include <cerrno>
#include <cstdlib>
#include <string>
#include <system_error>

namespace dashvell::testing {
namespace fs = std::filesystem;

namespace {

// The build makes the area open to every user, as /tmp is: a case that reruns
// itself as nobody makes its own folder there.
const fs::path& Area() {
  static const fs::path area = [] {
    const fs::path dir = DASHVELL_TEST_TEMP_DIR;
    std::error_code ec;
    if (fs::create_directories(dir, ec)) fs::permissions(dir, fs::perms::all, ec);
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
