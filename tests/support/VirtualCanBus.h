// Qt's virtual CAN bus (the virtualcan plugin, over a local TCP connection)
// for tests that need a real QCanBusDevice on the far side: the test's own
// device on a bus of this process's own, on a free local port, so that test
// programs running at once never share one. It sends frames of any kind (CAN
// FD included) and keeps what the others send. The plugin hosts one bus per
// process, on the port of the first device made, so every VirtualCanBus of a
// process is on that one; a bus that must vanish is hosted by a helper
// program instead (see send-can-frames). A QCoreApplication must exist.
#pragma once

#include <QCanBusFrame>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/j1939/Frame.h"

class QCanBusDevice;

namespace dashvell::testing {

// A TCP port on 127.0.0.1 that nothing listens on just now.
uint16_t FreeLocalPort();

// The address of channel can0 of a virtual bus on port: what --can and the
// bus library's Qt adapter take ("virtualcan:tcp://127.0.0.1:PORT/can0").
std::string VirtualCanAddress(uint16_t port);

class VirtualCanBus {
 public:
  // Joins this process's bus, hosting it the first time; see ok().
  VirtualCanBus();
  ~VirtualCanBus();
  VirtualCanBus(const VirtualCanBus&) = delete;
  VirtualCanBus& operator=(const VirtualCanBus&) = delete;

  bool ok() const { return ok_; }
  const std::string& error() const { return error_; }
  std::string Address() const { return VirtualCanAddress(port_); }

  // Puts a frame of any kind on the bus.
  [[nodiscard]] bool Send(const QCanBusFrame& frame);
  // Puts a 29-bit data frame on the bus.
  [[nodiscard]] bool Send(const CanFrame& frame);
  // Everything others sent since the last call, waiting up to ms for at
  // least `atLeast` frames.
  std::vector<QCanBusFrame> Received(size_t atLeast = 0, int ms = 0);

 private:
  uint16_t port_ = 0;
  std::unique_ptr<QCanBusDevice> device_;
  bool ok_ = false;
  std::string error_;
};

// A 29-bit data frame as Qt has it.
QCanBusFrame ExtendedFrame(uint32_t id, std::vector<uint8_t> data);

}  // namespace dashvell::testing
