// Suites of the dashboard window: the look the program gives itself, since
// the window's captions are measured against the dialog font.
#include "app/ProgramLook.h"
#include "tests/support/TestApplication.h"

namespace dashvell::testing {

void PrepareTestApplication() {
  ApplyProgramLook();
}

}  // namespace dashvell::testing
