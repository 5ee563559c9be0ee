// A fresh folder for one test (or benchmark) under the build's temp area (in
// a case rerun as nobody, in the rerun's folder), removed with everything in
// it when the object goes, even where the test took the write bit off a
// folder inside.
#pragma once

#include <filesystem>
#include <string_view>

namespace dashvell::testing {

class TempDir {
 public:
  // The folder is named after the tag, with a random end; throws when it
  // cannot be made.
  explicit TempDir(std::string_view tag = "test");
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::filesystem::path& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

}  // namespace dashvell::testing
