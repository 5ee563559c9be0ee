// The command line of dashvell-gateway and its --help text.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "bus/BusSource.h"

namespace dashvell {

struct GatewayOptions {
  enum class Output { kNone, kPty, kDevice, kWrite, kCanOut };
  Output output = Output::kNone;
  std::string path;  // the link, the device, the capture file or the CAN interface
  std::optional<std::string> replay;
  std::optional<BusSource> bridge;  // a bridge from a real CAN adapter
  double speed = 1;
  bool loop = false;
  double rate = 0;  // records a second; 0: the scenario's own rates
  std::optional<double> silentAfter;
  double silenceFor = 0;
  std::optional<double> duration;
  std::optional<std::string> hold;         // a phase name
  std::optional<std::string> logCommands;  // each received line, with its time
  unsigned noise = 0;                      // random bytes after every record
  bool help = false;
  bool phases = false;
};

inline constexpr double kMaxRecordsPerSecond = 576;  // 115200 baud / 10 bits / 20 bytes
// What --rate may ask of the drive on a CAN bus: about what a 1 Mbit/s bus
// carries at full load in extended frames.
inline constexpr double kMaxCanFramesPerSecond = 8000;

// Parses argv; on a usage error returns nothing and sets error to one line.
std::optional<GatewayOptions> ParseGatewayOptions(const std::vector<std::string>& args,
                                                  std::string& error);

std::string GatewayHelp();
std::string PhaseTable();

}  // namespace dashvell
