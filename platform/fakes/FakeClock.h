// A local clock for tests: it shows whatever time of day it was set to.
#pragma once

#include "platform/clocks/LocalClock.h"

namespace dashvell {

class FakeClock : public LocalClock {
 public:
  explicit FakeClock(TimeOfDay shown = {12, 0, 0}) : now(shown) {}
  TimeOfDay Now() override { return now; }

  TimeOfDay now;
};

}  // namespace dashvell
