// A TempDir that the program takes as its data directory, the folder "beside
// the program" of the settings file and ports/, for as long as the object
// lives; the default comes back afterwards.
#pragma once

#include <string_view>

#include "tests/support/TempDir.h"

namespace dashvell::testing {

class TempDataDirectory : public TempDir {
 public:
  explicit TempDataDirectory(std::string_view tag = "data");
  ~TempDataDirectory();
};

}  // namespace dashvell::testing
