#include "core/VehicleState.h"

#include "core/VehicleStateFields.h"

namespace dashvell {

void ClearVehicleState(VehicleState& state) {
  for (const StateField& f : StateFields()) {
    if (f.cleared) f.Set(state, *f.cleared);
  }
}

}  // namespace dashvell
