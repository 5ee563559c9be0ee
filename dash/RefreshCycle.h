// The 100 ms refresh pass: eases the six gauges toward their values and writes
// every numeric display, both odometers and every lamp from the vehicle state,
// which it only reads.
#pragma once

#include <array>

#include "core/VehicleState.h"
#include "dash/BlinkCounter.h"
#include "dash/DashPanel.h"
#include "dash/NeedleEaser.h"
#include "dash/PanelMap.h"

namespace dashvell {

class RefreshCycle {
 public:
  RefreshCycle(const VehicleState& state, const DashPanel& panel);

  void RunRefreshCycle();
  // A pass in which every gauge's pointer stands on its value at once
  // instead of easing there: after a recording was sought, the panel shows
  // that moment.
  void RunSettledCycle();

  // The easing and blinking state, for tests and nothing else.
  const auto& easers() const { return easers_; }
  const auto& blinkers() const { return blinkers_; }

 private:
  const VehicleState& state_;
  const DashPanel& panel_;
  // One per gauge of the panel map, and one per flashing lamp, in map order.
  std::array<NeedleEaser, kPanelGauges.size()> easers_;
  std::array<BlinkCounter, kFlashingLampCount> blinkers_;
};

}  // namespace dashvell
