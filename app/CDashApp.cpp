#include "app/CDashApp.h"

#include "app/CDashDlg.h"
#include "app/ProgramLook.h"

namespace dashvell {

bool CDashApp::InitInstance() {
  ApplyProgramLook();
  {
    CDashDlg dialog;
    dialog.exec();  // OK or Cancel, both end the program the same way
  }
  return false;
}

}  // namespace dashvell
