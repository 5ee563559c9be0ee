// A CAN interface list for tests: whatever plugins and interfaces the test
// puts in it, changed at any time, and how often it was read.
#pragma once

#include "bus/CanInterfaceList.h"

namespace dashvell {

class FakeCanInterfaces : public CanInterfaceList {
 public:
  CanInterfaces found;
  int reads = 0;

  CanInterfaces Read() override {
    ++reads;
    return found;
  }
};

}  // namespace dashvell
