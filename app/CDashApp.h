// The application object: sets up the look, runs the dashboard window
// modally and ends the program when it closes. For the benchmarks only, an
// environment variable (kFrameReportVariable) names a file that gets, once
// the window has closed, how many frames the dispatch took; SIGTERM then
// closes the window as its close box does, so that the figure is whole.
#pragma once

#include "app/CommandLine.h"

namespace dashvell {

// The variable, and the lines the file gets: "frames_decoded N", and
// "frames_recorded N" while recording.
inline constexpr const char* kFrameReportVariable = "DASHVELL_FRAME_REPORT";

class CDashApp {
 public:
  // Runs the whole program from its command line; returns false, as there
  // is no message loop of the application's own to enter after the window
  // has closed.
  bool InitInstance(const CommandLine& line = {});
};

}  // namespace dashvell
