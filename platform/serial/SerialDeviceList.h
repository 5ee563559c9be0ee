// The serial devices present on this machine, as the port dialog lists them:
// each device file with what its driver and USB descriptor say about it and
// its stable /dev/serial/by-id/ name. Behind an interface so that tests give
// a list of their own; SystemSerialDevices asks Qt SerialPort.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace dashvell {

struct SerialDeviceInfo {
  std::string device;  // /dev/ttyUSB0
  std::string description;
  std::string manufacturer;
  std::string serialNumber;
  std::optional<uint16_t> vendorId;  // USB vendor and product
  std::optional<uint16_t> productId;
  std::string stablePath;  // /dev/serial/by-id/...; empty when it has none
  bool operator==(const SerialDeviceInfo&) const = default;
};

class SerialDeviceList {
 public:
  virtual ~SerialDeviceList() = default;
  // The devices present now, in a stable order.
  virtual std::vector<SerialDeviceInfo> Devices() = 0;
};

// QSerialPortInfo's list, each device with StablePathOf its device file.
std::unique_ptr<SerialDeviceList> SystemSerialDevices();

}  // namespace dashvell
