// The dashboard's command line and its --help text. With no source option the
// dashboard opens the gateway's serial port that the settings file names, as
// it always has; a CAN source is named with the same words the gateway tool
// uses (--can, --slcan, --candump). Parsed before Qt sees the arguments only
// for --help; everything else after QApplication has taken its own options.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "bus/BusSource.h"
#include "bus/SlcanProtocol.h"

namespace dashvell {

struct CommandLine {
  // A CAN source instead of the gateway; listen-only unless allowRequests.
  std::optional<BusSource> bus;
  // slcan: try the bit rates in turn until frames arrive (--bitrate auto,
  // the default), or only bus->bitrate.
  bool autoBitrate = true;
  std::optional<SlcanBitrate> bitrateGiven;  // --bitrate RATE, before checks
  bool allowRequests = false;                // claim an address and ask for engine hours
  std::string recordPath;                    // every frame to a candump -L log
  // A recording to play at the start, instead of the live source (which
  // opens when the playback is closed).
  std::string openPath;
  // DBC files for the Live Data window, in order, instead of those
  // remembered (for this run only).
  std::vector<std::string> dbcFiles;
  bool openLiveData = false;  // the Live Data window opens with the dashboard
  bool help = false;
};

// Parses the arguments after the program's name; on a usage error returns
// nothing and sets error to one line.
std::optional<CommandLine> ParseCommandLine(const std::vector<std::string>& args,
                                            std::string& error);

std::string CommandLineHelp();

}  // namespace dashvell
