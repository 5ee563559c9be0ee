#include "app/CDashApp.h"

#include <QCoreApplication>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include "app/CDashDlg.h"
#include "app/ProgramLook.h"
#include "app/SignalClose.h"

namespace dashvell {

bool CDashApp::InitInstance(const CommandLine& line) {
  ApplyProgramLook();
  // A recording is finished when the window closes; a SIGTERM (or Ctrl+C)
  // while recording closes it as the close box would, instead of killing
  // the program with up to a second of frames still in memory. Every event
  // loop ends, a box's included, so that nothing waits for a click. A
  // frame report is written the same way, after the window has closed.
  const char* report = std::getenv(kFrameReportVariable);
  const std::string reportPath = report ? report : "";
  std::unique_ptr<SignalClose> onSignal;
  if (!line.recordPath.empty() || !reportPath.empty()) {
    onSignal = std::make_unique<SignalClose>([] { QCoreApplication::exit(0); });
  }
  {
    DashServices services;
    services.commandLine = line;
    CDashDlg dialog(std::move(services));
    dialog.exec();  // OK or Cancel, both end the program the same way
    if (!reportPath.empty()) {
      std::ofstream out(reportPath, std::ios::trunc);
      out << "frames_decoded " << dialog.dispatch().FramesDecoded() << "\n";
      if (const CandumpRecorder* r = dialog.dashboard().recorder())
        out << "frames_recorded " << r->Frames() << "\n";
    }
  }
  if (onSignal) onSignal->RaiseCaught();
  return false;
}

}  // namespace dashvell
