// The instruments the refresh cycle writes: one wrapper per row of the panel
// map, at the row's place. The main window owns the wrappers; this only
// points at them.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>

#include "dash/Instruments.h"
#include "dash/PanelMap.h"

namespace dashvell {

struct DashPanel {
  std::array<const CiAngularGaugeX*, kPanelGauges.size()> gauges{};
  std::array<const CiAnalogDisplayX*, kPanelDisplays.size()> displays{};
  std::array<const CiOdometerX*, kPanelOdometers.size()> odometers{};
  std::array<const CiLedRectangleX*, kPanelLamps.size()> lamps{};

  // Points the map's instrument `id` at `wrapper`. False when the map has no
  // instrument of the wrapper's kind under that id.
  bool Place(int id, const CiAngularGaugeX* wrapper) {
    return Put(gauges, kPanelGauges, id, wrapper);
  }
  bool Place(int id, const CiAnalogDisplayX* wrapper) {
    return Put(displays, kPanelDisplays, id, wrapper);
  }
  bool Place(int id, const CiOdometerX* wrapper) {
    return Put(odometers, kPanelOdometers, id, wrapper);
  }
  bool Place(int id, const CiLedRectangleX* wrapper) {
    return Put(lamps, kPanelLamps, id, wrapper);
  }

  // Whether every instrument of the map has its wrapper.
  bool Complete() const {
    auto full = [](const auto& wrappers) {
      return std::ranges::find(wrappers, nullptr) == wrappers.end();
    };
    return full(gauges) && full(displays) && full(odometers) && full(lamps);
  }

 private:
  template <typename Wrappers, typename Rows, typename Wrapper>
  static bool Put(Wrappers& wrappers, const Rows& rows, int id, Wrapper* wrapper) {
    for (std::size_t i = 0; i < rows.size(); ++i) {
      if (rows[i].id != id) continue;
      wrappers[i] = wrapper;
      return true;
    }
    return false;
  }
};

}  // namespace dashvell
