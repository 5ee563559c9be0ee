// Suites of the widgets and the serial control: Qt's own look is all they need.
#include "tests/support/TestApplication.h"

namespace dashvell::testing {

void PrepareTestApplication() {}

}  // namespace dashvell::testing
