// The one main of every test program that needs a Qt application object
// (QtTestMain.cpp) calls PrepareTestApplication() once the QApplication
// exists. Which definition a program gets is chosen by the library it links:
// dashvell_qt_test_main leaves Qt's own look, dashvell_window_test_main gives
// the program's look as its window is laid out for.
#pragma once

namespace dashvell::testing {

void PrepareTestApplication();

}  // namespace dashvell::testing
