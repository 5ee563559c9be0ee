/*
 * Resets of VehicleState: the full clear follows the field table, and the voltage resets nest,
 * each zeroing the fields of the one before and then more.
 */
#include "core/VehicleState.h"

#include "core/VehicleStateFields.h"

namespace dashvell {

void ClearVehicleState(VehicleState& state) {
  for (const StateField& f : StateFields()) {
    // Rows with kNotCleared hold no value and are skipped, so modes and the gateway's voltage
    // fields keep their values.
    if (f.cleared) f.Set(state, *f.cleared);
  }
}

void ForgetGatewayVoltage(VehicleState& state) {
  state.adcVolts = 0;
}

void DropStaleGatewayVoltage(VehicleState& state) {
  ForgetGatewayVoltage(state);
  state.adcReplyCount = 0;
}

void ResetVoltageReplies(VehicleState& state) {
  ForgetGatewayVoltage(state);
  state.adcReplySeen = 0;
  state.adcReplyCount = 0;
}

void ResetForStartUp(VehicleState& state) {
  ClearVehicleState(state);
  ResetVoltageReplies(state);
  state.selfTest = 0;
  state.tripMiles = 0;
  state.linkLost = 0;
}

}  // namespace dashvell
