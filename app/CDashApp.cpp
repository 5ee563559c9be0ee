#include "app/CDashApp.h"

#include "app/CDashDlg.h"
#include "app/ProgramLook.h"

namespace dashvell {

bool CDashApp::InitInstance(const CommandLine& line) {
  ApplyProgramLook();
  {
    DashServices services;
    services.commandLine = line;
    CDashDlg dialog(std::move(services));
    dialog.exec();  // OK or Cancel, both end the program the same way
  }
  return false;
}

}  // namespace dashvell
