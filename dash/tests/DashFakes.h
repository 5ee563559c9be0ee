// Test doubles of what the cycles drive: a panel of recording instrument
// controls that log into one shared list (so the order across instruments
// shows) and a recording window.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "dash/DashPanel.h"
#include "dash/DashWindow.h"
#include "platform/fakes/RecordingControl.h"

namespace dashvell::testing {

struct PanelWrite {
  int control;  // the control's dialog id
  Variant value;
  bool operator==(const PanelWrite&) const = default;
};

class FakePanel {
 public:
  // One recording control and wrapper per instrument of the panel map, in
  // its order.
  FakePanel() {
    WireAll(kPanelGauges, gaugeControls_, gauges_, panel.gauges, GaugeDispatch::kPointerValue);
    WireAll(kPanelDisplays, displayControls_, displays_, panel.displays,
            DisplayDispatch::kShownValue);
    WireAll(kPanelOdometers, odometerControls_, odometers_, panel.odometers,
            OdometerDispatch::kShownValue);
    WireAll(kPanelLamps, lampControls_, lamps_, panel.lamps, LampDispatch::kLit);
  }
  FakePanel(const FakePanel&) = delete;

  // The writes of one control, from the shared log.
  std::vector<Variant> WritesTo(int control) const {
    std::vector<Variant> out;
    for (const auto& w : log)
      if (w.control == control) out.push_back(w.value);
    return out;
  }

  DashPanel panel;
  std::vector<PanelWrite> log;
  // A write with the wrong dispatch id for its kind of instrument.
  int wrongIdWrites = 0;

 private:
  template <typename Rows, typename Controls, typename Wrappers, typename Entries>
  void WireAll(const Rows& rows, Controls& controls, Wrappers& wrappers, Entries& entries,
               DispId expected) {
    for (std::size_t i = 0; i < rows.size(); ++i) {
      Wire(controls[i], rows[i].id, expected);
      wrappers[i].Attach(&controls[i]);
      entries[i] = &wrappers[i];
    }
  }
  void Wire(RecordingControl& control, int dialogId, DispId expected) {
    control.OnPut([this, dialogId, expected](DispId id, const Variant& v) {
      if (id != expected) ++wrongIdWrites;
      log.push_back({dialogId, v});
    });
  }

  std::array<RecordingControl, kPanelGauges.size()> gaugeControls_;
  std::array<RecordingControl, kPanelDisplays.size()> displayControls_;
  std::array<RecordingControl, kPanelOdometers.size()> odometerControls_;
  std::array<RecordingControl, kPanelLamps.size()> lampControls_;
  std::array<CiAngularGaugeX, kPanelGauges.size()> gauges_;
  std::array<CiAnalogDisplayX, kPanelDisplays.size()> displays_;
  std::array<CiOdometerX, kPanelOdometers.size()> odometers_;
  std::array<CiLedRectangleX, kPanelLamps.size()> lamps_;
};

class RecordingDashWindow : public DashWindow {
 public:
  void SetClockText(const std::string& text) override {
    clockText = text;
    calls.push_back("clock " + text);
  }
  void SetRadioValue(int32_t value) override {
    radioValue = value;
    calls.push_back("radio " + std::to_string(value));
  }
  void PushDataToControls() override { calls.push_back("push"); }

  std::string clockText;
  int32_t radioValue = -1;
  std::vector<std::string> calls;
};

}  // namespace dashvell::testing
