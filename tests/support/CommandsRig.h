// The gateway commands as the dashboard sends them, on a recording serial
// control: the vehicle state, the control attached through CMSComm, a fake
// millisecond counter and the GatewayCommands over them. Unless set up
// otherwise the port counts as open and the counter starts at 1000 and steps
// one tick a pause. Beside it, the readings of what went out on the wire.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/VehicleState.h"
#include "link/CMSComm.h"
#include "link/GatewayCommands.h"
#include "platform/fakes/FakeCounter.h"
#include "platform/fakes/RecordingControl.h"

namespace dashvell::testing {

struct CommandsRigSetUp {
  uint32_t counterStart = 1000;
  uint32_t ticksPerPause = 1;
  bool portOpen = true;
};

struct CommandsRig {
  explicit CommandsRig(CommandsRigSetUp setUp = {});
  CommandsRig(const CommandsRig&) = delete;
  CommandsRig& operator=(const CommandsRig&) = delete;

  // The command lines the serial control was given, without their CR LF; a
  // last line without one is marked "<unterminated>".
  std::vector<std::string> SentLines() const;

  VehicleState state;
  RecordingControl serial;
  CMSComm comm;
  FakeCounter counter;
  GatewayCommands commands{state, comm, counter};
};

// A serial control whose open state follows SetOpenState, as a working port's does.
void FollowOpenState(RecordingControl& control, bool initiallyOpen = false);

// Every byte written with SetTransmitData, in order; each write must carry
// exactly one byte, or the result says so with a 0xFFFF marker.
std::vector<int> TransmittedBytes(const RecordingControl& control);

// The transmitted bytes as text, for comparing whole command lines ('?' for
// a marker).
std::string TransmittedText(const RecordingControl& control);

}  // namespace dashvell::testing
