// The program the power-loss case kills: with the given folder as its data
// directory it saves the settings, the voltmeter source flipping each time,
// until it is killed.
//   e2e-save-loop FOLDER
#include <cstdio>

#include "core/VehicleState.h"
#include "platform/paths/ProgramPaths.h"
#include "settings/SettingsFile.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: e2e-save-loop FOLDER\n");
    return 2;
  }
  dashvell::OverrideDataDirectory(argv[1]);
  dashvell::VehicleState s{};
  s.portName = "COM1";
  for (int32_t i = 0;; i ^= 1) {
    s.voltFromCan = i;
    dashvell::CSettingsFile().SaveSettings(s);
  }
}
