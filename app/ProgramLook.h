// The look the application object gives the program before its window opens:
// Fusion's raised controls, the dialog font and the icon. Benchmarks and
// window tests that build the window themselves use it too.
#pragma once

namespace dashvell {

// Needs the QApplication to exist.
void ApplyProgramLook();

}  // namespace dashvell
