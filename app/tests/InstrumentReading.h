// What an instrument widget of the window shows, read as the operator reads
// it: the value under a gauge's pointer, the number of a display or an
// odometer, whether a lamp is lit. Reading a widget of another kind fails the
// test and yields nothing.
#pragma once

#include <gtest/gtest.h>

#include <QWidget>
#include <optional>

#include "platform/instruments/AnalogDisplay.h"
#include "platform/instruments/AngularGauge.h"
#include "platform/instruments/LedRectangle.h"
#include "platform/instruments/Odometer.h"

namespace dashvell::testing {

inline std::optional<double> ShownNumber(QWidget* w) {
  if (auto* gauge = dynamic_cast<AngularGauge*>(w)) return gauge->pointerValue();
  if (auto* display = dynamic_cast<AnalogDisplay*>(w)) return display->shownValue();
  if (auto* odometer = dynamic_cast<Odometer*>(w)) return odometer->shownValue();
  ADD_FAILURE() << (w ? "not a gauge, display or odometer" : "no such control");
  return std::nullopt;
}

inline std::optional<bool> LampLit(QWidget* w) {
  if (auto* lamp = dynamic_cast<LedRectangle*>(w)) return lamp->lit();
  ADD_FAILURE() << (w ? "not a lamp" : "no such control");
  return std::nullopt;
}

}  // namespace dashvell::testing
