// The dashboard window's services with nothing from outside, as the window
// tests and benchmarks build it: every serial control the window makes is a
// RecordingControl that reports a closed port and event code 1, the counter
// and the clock are fakes (the clock stands at 9:05:07; the trends' clock
// reads the fake counter), and warning boxes are recorded instead of shown. The object must outlive
// the window it serves.
#pragma once

#include <QString>
#include <functional>
#include <vector>

#include "app/CDashDlg.h"
#include "platform/fakes/FakeClock.h"
#include "platform/fakes/FakeCounter.h"
#include "platform/fakes/FakeTrendClock.h"
#include "platform/fakes/RecordingControl.h"

namespace dashvell::testing {

class IsolatedServices {
 public:
  struct Warning {
    QString caption;
    QString text;
  };

  // Services that point at this object's fakes and records.
  DashServices Make();

  // The texts of the warnings so far, in order.
  std::vector<QString> WarningTexts() const;

  FakeCounter counter;
  FakeClock clock{{9, 5, 7}};
  CounterTrendClock trendClock{counter};
  // Called on each serial control made, after its defaults are set: a test
  // may queue answers or make puts fail.
  std::function<void(RecordingControl&)> onSerialMade;
  // The last serial control the window made.
  RecordingControl* serial = nullptr;
  std::vector<Warning> warnings;
  // Called after each warning is recorded, as while its box is open.
  std::function<void()> onWarning;
};

}  // namespace dashvell::testing
