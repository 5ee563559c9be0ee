/*
 * FreeLocalPort picks a port once per process, and the constructor connects a virtualcan device to
 * that port. Send and Received move frames through the device. Each of them waits on the Qt event
 * loop through QTest::qWaitFor for up to five seconds.
 */
#include "tests/support/VirtualCanBus.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QCanBus>
#include <QCanBusDevice>
#include <QTest>

namespace dashvell::testing {
namespace {

constexpr int kPatienceMs = 5000;

}  // namespace

uint16_t FreeLocalPort() {
  // Binding to port 0 lets the kernel choose a port. The socket is closed before returning, so the
  // port is only known free at that moment; 0 comes back when any step fails.
  const int s = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof a;
  uint16_t port = 0;
  if (s >= 0 && bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
      getsockname(s, reinterpret_cast<sockaddr*>(&a), &length) == 0) {
    port = ntohs(a.sin_port);
  }
  if (s >= 0) close(s);
  return port;
}

std::string VirtualCanAddress(uint16_t port) {
  return "virtualcan:tcp://127.0.0.1:" + std::to_string(port) + "/can0";
}

QCanBusFrame ExtendedFrame(uint32_t id, std::vector<uint8_t> data) {
  QCanBusFrame f(id,
                 QByteArray(reinterpret_cast<const char*>(data.data()), qsizetype(data.size())));
  f.setExtendedFrameFormat(true);
  return f;
}

VirtualCanBus::VirtualCanBus() {
  // A function-local static, so the first VirtualCanBus of the process picks the port and every
  // later one reuses it.
  static const uint16_t kThisProcessesPort = FreeLocalPort();
  port_ = kThisProcessesPort;
  QString why;
  const std::string url = Address().substr(std::string("virtualcan:").size());
  device_.reset(QCanBus::instance()->createDevice(QStringLiteral("virtualcan"),
                                                  QString::fromStdString(url), &why));
  if (device_) device_->setConfigurationParameter(QCanBusDevice::CanFdKey, true);
  if (!device_ || !device_->connectDevice()) {
    error_ = "no virtual CAN bus on port " + std::to_string(port_) + ": " +
             (device_ ? device_->errorString() : why).toStdString();
    return;
  }
  // ok_ requires ConnectedState, which is awaited on the event loop for up to five seconds.
  ok_ = QTest::qWaitFor([&] { return device_->state() == QCanBusDevice::ConnectedState; },
                        kPatienceMs);
  if (!ok_) error_ = "the virtual CAN bus on port " + std::to_string(port_) + " took no device";
}

VirtualCanBus::~VirtualCanBus() {
  if (device_ && device_->state() == QCanBusDevice::ConnectedState) device_->disconnectDevice();
}

bool VirtualCanBus::Send(const QCanBusFrame& frame) {
  if (!ok_ || !device_->writeFrame(frame)) return false;
  // The device writes on the event loop.
  return QTest::qWaitFor([&] { return device_->framesToWrite() == 0; }, kPatienceMs);
}

bool VirtualCanBus::Send(const CanFrame& frame) {
  // Only the first length bytes of data are sent.
  return Send(ExtendedFrame(frame.id, {frame.data.begin(), frame.data.begin() + frame.length}));
}

std::vector<QCanBusFrame> VirtualCanBus::Received(size_t atLeast, int ms) {
  std::vector<QCanBusFrame> got;
  auto take = [&] {
    for (const QCanBusFrame& f : device_->readAllFrames()) got.push_back(f);
    return got.size() >= atLeast;
  };
  // take runs once before any wait, so frames already queued return at once; with ms 0 the call
  // never waits.
  if (ok_ && !take() && ms > 0) (void)QTest::qWaitFor(take, ms);
  return got;
}

}  // namespace dashvell::testing
