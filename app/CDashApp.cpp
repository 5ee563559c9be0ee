#include "app/CDashApp.h"

#include <QCoreApplication>
#include <memory>

#include "app/CDashDlg.h"
#include "app/ProgramLook.h"
#include "app/SignalClose.h"

namespace dashvell {

bool CDashApp::InitInstance(const CommandLine& line) {
  ApplyProgramLook();
  // A recording is finished when the window closes; a SIGTERM (or Ctrl+C)
  // while recording closes it as the close box would, instead of killing
  // the program with up to a second of frames still in memory. Every event
  // loop ends, a box's included, so that nothing waits for a click.
  std::unique_ptr<SignalClose> onSignal;
  if (!line.recordPath.empty()) {
    onSignal = std::make_unique<SignalClose>([] { QCoreApplication::exit(0); });
  }
  {
    DashServices services;
    services.commandLine = line;
    CDashDlg dialog(std::move(services));
    dialog.exec();  // OK or Cancel, both end the program the same way
  }
  if (onSignal) onSignal->RaiseCaught();
  return false;
}

}  // namespace dashvell
