// A housekeeping cycle on the commands rig (a recording serial control with
// the port open, a fake millisecond counter), with a settable clock, a
// recording window and a counting settings save; Pass() runs one pass and
// returns the commands it sent.
#pragma once

#include <string>
#include <vector>

#include "dash/HousekeepingCycle.h"
#include "dash/tests/DashFakes.h"
#include "platform/fakes/FakeClock.h"
#include "tests/support/CommandsRig.h"

namespace dashvell::testing {

struct HousekeepingFixture : CommandsRig {
  std::vector<std::string> Pass() {
    serial.ClearLog();
    cycle.RunHousekeepingCycle();
    return SentLines();
  }

  SelfTest selfTest{state, commands};
  FakeClock clock;
  RecordingDashWindow window;
  int saves = 0;
  bool saveSucceeds = true;
  HousekeepingCycle cycle{state, commands, selfTest, clock, window, [this] {
                            ++saves;
                            if (saveSucceeds) state.settingsDirty = 0;
                          }};
};

}  // namespace dashvell::testing
