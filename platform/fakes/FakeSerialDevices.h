// A serial device list for tests: whatever devices the test puts in it,
// changed at any time, and how often it was read.
#pragma once

#include <vector>

#include "platform/serial/SerialDeviceList.h"

namespace dashvell {

class FakeSerialDevices : public SerialDeviceList {
 public:
  std::vector<SerialDeviceInfo> devices;
  int reads = 0;

  std::vector<SerialDeviceInfo> Devices() override {
    ++reads;
    return devices;
  }
};

}  // namespace dashvell
