/*
 * Builds the device list from Qt SerialPort's enumeration: each port found becomes a
 * SerialDeviceInfo with its device file, its driver and USB descriptor strings, any vendor and
 * product ids, and the by-id path that StablePathOf finds for it. SystemSerialDevices hands this
 * implementation out behind the SerialDeviceList interface.
 */
#include "platform/serial/SerialDeviceList.h"

#include <QSerialPortInfo>
#include <algorithm>

#include "platform/serial/PortBinding.h"

namespace dashvell {
namespace {

class QtSerialDevices : public SerialDeviceList {
 public:
  std::vector<SerialDeviceInfo> Devices() override {
    std::vector<SerialDeviceInfo> devices;
    for (const QSerialPortInfo& port : QSerialPortInfo::availablePorts()) {
      SerialDeviceInfo d;
      d.device = port.systemLocation().toStdString();
      d.description = port.description().toStdString();
      d.manufacturer = port.manufacturer().toStdString();
      d.serialNumber = port.serialNumber().toStdString();
      // The ids are set only when the port reports them, so a port without them keeps empty
      // optionals rather than zero.
      if (port.hasVendorIdentifier()) d.vendorId = port.vendorIdentifier();
      if (port.hasProductIdentifier()) d.productId = port.productIdentifier();
      d.stablePath = StablePathOf(d.device);
      devices.push_back(std::move(d));
    }
    // Sorting by device path gives the stable order the interface promises, whatever order
    // availablePorts returns.
    std::sort(
        devices.begin(), devices.end(),
        [](const SerialDeviceInfo& a, const SerialDeviceInfo& b) { return a.device < b.device; });
    return devices;
  }
};

}  // namespace

std::unique_ptr<SerialDeviceList> SystemSerialDevices() {
  return std::make_unique<QtSerialDevices>();
}

}  // namespace dashvell
