/*
 * Opens a CAN device of any QCanBus plugin and turns its signals into buffered frames. Open checks
 * Qt, the plugin and, for SocketCAN, the kernel and the interface, then builds a Device holding
 * the QCanBusDevice and its watch timers. The signal handlers store frames in Device::taken or
 * mark the Device lost, and each then calls the wake-up, after which Read hands over what was
 * stored. Close parks the Device in retired_ so that it is deleted later and never inside one of
 * its own signals.
 */
#include "bus/QtCanAdapter.h"

#include <net/if.h>

#include <QCanBus>
#include <QCanBusDevice>
#include <QCanBusFrame>
#include <QCoreApplication>
#include <QLoggingCategory>
#include <QTimer>
#include <QVariant>
#include <algorithm>

#include "bus/NetworkInterface.h"
#include "bus/WallClock.h"

namespace dashvell {
namespace {

// How often a SocketCAN interface's state is looked at while open.
constexpr int kInterfaceWatchMs = 1000;
// How long a device may stay connecting before it counts as lost. Qt's
// virtual bus connects over TCP and, when nobody serves the port (its host
// went away), stays connecting for ever without a word.
constexpr int kConnectMs = 3000;

// Only lower-case letters and digits may name a plugin, so "Can:x" or "v-can:x" stays a whole
// SocketCAN interface name.
bool PluginNameChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

std::string Text(const QString& s) {
  return s.toStdString();
}

// Stops listening to the device and closes it; Qt warns about closing one
// that is closed already.
void Shut(QCanBusDevice& device) {
  // Dropping every connection first keeps a deliberate close from firing stateChanged to
  // Unconnected and marking the device lost.
  QObject::disconnect(&device, nullptr, nullptr, nullptr);
  const QCanBusDevice::CanBusDeviceState s = device.state();
  if (s != QCanBusDevice::UnconnectedState && s != QCanBusDevice::ClosingState) {
    device.disconnectDevice();
  }
}

}  // namespace

CanAddress ParseCanAddress(std::string_view address) {
  const size_t colon = address.find(':');
  // Example: "virtualcan:can0" has its colon at 10 and gives plugin "virtualcan" and interface
  // "can0"; ":can0" (colon at 0) and "peakcan:" (nothing after it) fall through to SocketCAN with
  // the whole text.
  if (colon != std::string_view::npos && colon > 0 && colon + 1 < address.size() &&
      std::all_of(address.begin(), address.begin() + long(colon), PluginNameChar)) {
    return {std::string(address.substr(0, colon)), std::string(address.substr(colon + 1))};
  }
  return {std::string(kDefaultCanPlugin), std::string(address)};
}

std::string CanAddressText(const CanAddress& address) {
  // An interface name that contains a colon keeps its prefix, because "a:b" alone would parse as
  // plugin "a"; "socketcan:a:b" parses back unchanged.
  if (address.plugin == kDefaultCanPlugin && address.interface.find(':') == std::string::npos) {
    return address.interface;
  }
  return address.plugin + ":" + address.interface;
}

void QuietCanPluginChatter() {
  QLoggingCategory::setFilterRules(QStringLiteral("qt.canbus.*.info=false"));
}

struct QtCanAdapter::Device {
  ~Device() {
    if (device) Shut(*device);
  }

  // Takes the device's frames as they arrive: Qt lets nobody read a device
  // that has gone, so what came just before the loss would be lost too.
  void Take(bool kernelStamps) {
    const QList<QCanBusFrame> frames = device->readAllFrames();
    if (frames.isEmpty()) return;
    // heard is set for any non-empty batch, even when every frame in it is skipped, so the caller
    // still sees traffic on the bus.
    heard = true;
    const uint64_t received = WallClockMicros();
    for (const QCanBusFrame& f : frames) {
      const QByteArray payload = f.payload();
      if (f.frameType() != QCanBusFrame::DataFrame || !f.hasExtendedFrameFormat() ||
          f.hasFlexibleDataRateFormat() || payload.size() > kMaxCanDataLength) {
        continue;
      }
      CanFrame c;
      // Only the id bits within kCanIdMask are kept, and only up to kMaxCanDataLength payload
      // bytes are copied, as checked above.
      c.id = f.frameId() & kCanIdMask;
      c.length = uint8_t(payload.size());
      std::copy(payload.begin(), payload.end(), c.data.begin());
      // SocketCAN stamps each frame in the kernel, since 1970; other
      // plugins' clocks are their own.
      const QCanBusFrame::TimeStamp t = f.timeStamp();
      const uint64_t stamp = uint64_t(t.seconds()) * 1'000'000 + uint64_t(t.microSeconds());
      // A zero stamp means the plugin gave none, so the reception time is used instead.
      c.timestampUs = kernelStamps && stamp > 0 ? stamp : received;
      taken.push_back(c);
    }
  }

  std::unique_ptr<QCanBusDevice> device;
  std::unique_ptr<QTimer> interfaceWatch;  // SocketCAN only
  std::unique_ptr<QTimer> connectWatch;    // while connecting
  std::vector<CanFrame> taken;             // since the last Read
  bool heard = false;                      // since the last Read
  bool lost = false;
};

QtCanAdapter::QtCanAdapter(std::string address, bool listenOnly)
    : address_(std::move(address)), where_(ParseCanAddress(address_)), listenOnly_(listenOnly) {}

QtCanAdapter::~QtCanAdapter() = default;

void QtCanAdapter::SetWakeUp(std::function<void()> wake) {
  wake_ = std::move(wake);
}

bool QtCanAdapter::Connecting() const {
  return device_ && !device_->lost && device_->device->state() == QCanBusDevice::ConnectingState;
}

OpenResult QtCanAdapter::CheckSocketCan() const {
  const std::string& iface = where_.interface;
  const std::string cannot = "cannot use CAN interface " + address_ + ": ";
  if (std::optional<std::string> why = SocketCanUnavailable()) {
    return {OpenStatus::kFailed, cannot + *why};
  }
  switch (InterfaceStateOf(iface)) {
    case InterfaceState::kMissing:
      return {OpenStatus::kFailed,
              cannot + "there is no such network interface (ip -brief link lists them)"};
    case InterfaceState::kDown:
      return {OpenStatus::kFailed,
              cannot + "it is down; bring it up, for example: " + BringUpCommand(iface)};
    case InterfaceState::kUp:
      break;
  }
  return {};
}

OpenResult QtCanAdapter::Open() {
  // The device closed before this one goes now; this one, closed here, waits
  // (Open may be called from inside one of its signals).
  retired_.reset();
  Close();
  const std::string cannot = "cannot use CAN interface " + address_ + ": ";
  // QCanBus needs a QCoreApplication; without one no later attempt can succeed, hence kNever.
  if (!QCoreApplication::instance()) {
    return {OpenStatus::kNever, cannot + "Qt's event loop is not running"};
  }
  const QStringList plugins = QCanBus::instance()->plugins();
  if (!plugins.contains(QString::fromStdString(where_.plugin))) {
    return {OpenStatus::kNever, cannot + "Qt has no CAN plugin \"" + where_.plugin + "\" (it has " +
                                    Text(plugins.join(", ")) + ")"};
  }
  const bool socketCan = where_.plugin == kDefaultCanPlugin;
  if (socketCan) {
    // This is the same IFNAMSIZ limit that InterfaceStateOf applies, checked here so that the
    // reason can be given as kNever.
    if (where_.interface.empty() || where_.interface.size() >= IFNAMSIZ) {
      return {OpenStatus::kNever, "\"" + where_.interface + "\" is no network interface name"};
    }
    if (OpenResult checked = CheckSocketCan(); !checked.ok()) return checked;
  }
  QString error;
  std::unique_ptr<QCanBusDevice> device(QCanBus::instance()->createDevice(
      QString::fromStdString(where_.plugin), QString::fromStdString(where_.interface), &error));
  if (!device) return {OpenStatus::kFailed, cannot + Text(error)};

  auto d = std::make_unique<Device>();
  // The handlers capture this plain pointer. The Device owns the QCanBusDevice whose signals call
  // them, and Close parks it in retired_ rather than deleting it.
  Device* raw = d.get();
  auto wake = [this] {
    if (wake_) wake_();
  };
  auto lose = [raw, wake] {
    raw->lost = true;
    wake();
  };
  QCanBusDevice* dev = device.get();
  // With the device as context object, every connection ends when the device is destroyed.
  QObject::connect(dev, &QCanBusDevice::framesReceived, dev, [raw, wake, socketCan] {
    raw->Take(socketCan);
    wake();
  });
  QObject::connect(dev, &QCanBusDevice::errorOccurred, dev, [lose](QCanBusDevice::CanBusError e) {
    // Only a ConnectionError counts as losing the device; other errors leave it open.
    if (e == QCanBusDevice::ConnectionError) lose();
  });
  QObject::connect(dev, &QCanBusDevice::stateChanged, dev,
                   [lose, wake](QCanBusDevice::CanBusDeviceState s) {
                     if (s == QCanBusDevice::UnconnectedState) lose();
                     if (s == QCanBusDevice::ConnectedState) wake();
                   });
  // On failure the unique_ptrs free the device and d on return; Shut first removes the handlers
  // that point at d.
  if (!dev->connectDevice()) {
    const std::string why = Text(dev->errorString());
    Shut(*dev);
    return {OpenStatus::kFailed, cannot + why};
  }
  d->device = std::move(device);
  // A plugin may connect at once or only later; only a device still connecting gets the timeout.
  if (dev->state() == QCanBusDevice::ConnectingState) {
    d->connectWatch = std::make_unique<QTimer>();
    d->connectWatch->setSingleShot(true);
    QObject::connect(d->connectWatch.get(), &QTimer::timeout, d->connectWatch.get(), [raw, lose] {
      // The timeout counts only when the device is still connecting, so a device that has since
      // connected or been lost is left as it is.
      if (!raw->lost && raw->device->state() == QCanBusDevice::ConnectingState) lose();
    });
    d->connectWatch->start(kConnectMs);
  }
  if (socketCan) {
    // Qt's socketcan plugin goes on reading a socket whose interface went
    // down or away, and hears nothing: look at the interface itself.
    d->interfaceWatch = std::make_unique<QTimer>();
    QObject::connect(d->interfaceWatch.get(), &QTimer::timeout, d->interfaceWatch.get(),
                     [iface = where_.interface, raw, lose] {
                       if (!raw->lost && InterfaceStateOf(iface) != InterfaceState::kUp) lose();
                     });
    d->interfaceWatch->start(kInterfaceWatchMs);
  }
  device_ = std::move(d);
  return {};
}

void QtCanAdapter::Close() {
  if (!device_) return;
  if (device_->interfaceWatch) device_->interfaceWatch->stop();
  if (device_->connectWatch) device_->connectWatch->stop();
  Shut(*device_->device);
  retired_ = std::move(device_);
}

ReadOutcome QtCanAdapter::Read(std::vector<CanFrame>& out) {
  ReadOutcome r;
  if (!device_) return r;
  // Frames are appended to out, never replacing what the caller already holds there.
  out.insert(out.end(), device_->taken.begin(), device_->taken.end());
  device_->taken.clear();
  r.heard = device_->heard;
  device_->heard = false;
  // lost is never cleared, so every Read reports kGone until Open replaces the Device.
  if (device_->lost) r.status = ReadStatus::kGone;
  return r;
}

bool QtCanAdapter::Send(const CanFrame& frame) {
  // A device that is still connecting or was lost sends nothing, and the call returns false.
  if (!device_ || listenOnly_ || device_->device->state() != QCanBusDevice::ConnectedState) {
    return false;
  }
  // The length is clamped so that no byte past kMaxCanDataLength is read from data.
  const auto length = std::min<size_t>(frame.length, kMaxCanDataLength);
  QCanBusFrame f(frame.id & kCanIdMask,
                 QByteArray(reinterpret_cast<const char*>(frame.data.data()), qsizetype(length)));
  f.setExtendedFrameFormat(true);
  return device_->device->writeFrame(f);
}

std::optional<uint32_t> QtCanAdapter::Bitrate() const {
  if (!device_) return std::nullopt;
  bool ok = false;
  const uint32_t rate =
      device_->device->configurationParameter(QCanBusDevice::BitRateKey).toUInt(&ok);
  // A plugin without a bit rate setting, or with 0, gives nothing.
  return ok && rate > 0 ? std::optional<uint32_t>(rate) : std::nullopt;
}

BusState QtCanAdapter::State() {
  if (!device_ || !device_->device->hasBusStatus()) return BusState::kUnknown;
  switch (device_->device->busStatus()) {
    case QCanBusDevice::CanBusStatus::Good:
      // Qt's Good is CAN's normal error-active state.
      return BusState::kErrorActive;
    case QCanBusDevice::CanBusStatus::Warning:
      return BusState::kErrorWarning;
    case QCanBusDevice::CanBusStatus::Error:
      return BusState::kErrorPassive;
    case QCanBusDevice::CanBusStatus::BusOff:
      return BusState::kBusOff;
    case QCanBusDevice::CanBusStatus::Unknown:
      break;
  }
  return BusState::kUnknown;
}

}  // namespace dashvell
