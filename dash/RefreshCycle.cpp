/*
 * Drives the panel's controls from the vehicle state on each refresh pass. Gauge pointers go
 * through one easer each, displays and odometers are written directly, and flashing lamps go
 * through blinkers taken in map order.
 */
#include "dash/RefreshCycle.h"

namespace dashvell {

RefreshCycle::RefreshCycle(const VehicleState& state, const DashPanel& panel)
    : state_(state), panel_(panel) {
  // Each easer starts with both its target and its pointer on the gauge's rest value.
  for (std::size_t i = 0; i < easers_.size(); ++i) {
    easers_[i].target = kPanelGauges[i].rest;
    easers_[i].shown = kPanelGauges[i].rest;
  }
}

void RefreshCycle::RunSettledCycle() {
  for (std::size_t i = 0; i < easers_.size(); ++i) {
    const float value = state_.*kPanelGauges[i].field;
    // Only a pointer not already on its value is written before the jump.
    if (easers_[i].shown != value) panel_.gauges[i]->SetPointerValue(value);
    easers_[i].Jump(value);
  }
  RunRefreshCycle();
}

void RefreshCycle::RunRefreshCycle() {
  // All targets are updated before any gauge takes an easing step.
  for (std::size_t i = 0; i < easers_.size(); ++i)
    easers_[i].CheckTarget(state_.*kPanelGauges[i].field);
  for (std::size_t i = 0; i < easers_.size(); ++i)
    if (auto pointer = easers_[i].Ease()) panel_.gauges[i]->SetPointerValue(*pointer);

  for (std::size_t i = 0; i < kPanelDisplays.size(); ++i)
    panel_.displays[i]->SetShownValue(DisplayValue(kPanelDisplays[i], state_));

  for (std::size_t i = 0; i < kPanelOdometers.size(); ++i)
    panel_.odometers[i]->SetShownValue(state_.*kPanelOdometers[i].field);

  std::size_t blinker = 0;
  for (std::size_t i = 0; i < kPanelLamps.size(); ++i) {
    const int32_t flag = state_.*kPanelLamps[i].flag;
    if (kPanelLamps[i].mode == LampMode::Steady) {
      panel_.lamps[i]->SetLampLit(flag);
    } else {
      // The blinker index advances only on flashing lamps, so the nth flashing lamp in map order
      // always uses blinkers_[n].
      panel_.lamps[i]->SetLampLit(blinkers_[blinker++].Update(flag) ? 1 : 0);
    }
  }
}

}  // namespace dashvell
