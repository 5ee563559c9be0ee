// A CAN interface through Qt SerialBus (QCanBus), addressed "[PLUGIN:]IFACE":
// "can0" is SocketCAN's can0, "virtualcan:can0" Qt's virtual bus,
// "peakcan:usb0" a PEAK adapter; any plugin Qt has. It lives on Qt's event
// loop: a QCoreApplication must exist in the thread that opens it, and the
// adapter must not be destroyed from inside its own wake-up. Extended data
// frames are handed on; standard, remote, error and CAN FD frames skipped.
// A SocketCAN interface must be up at the bus's bit rate ("ip link set can0
// up type can bitrate 250000"); one that goes down or away is noticed within
// a second. A device still connecting after three seconds (Qt's virtual bus
// when nobody serves its port) is lost too. Listen-only here only means that nothing is sent: the
// interface's own mode is the system's to set.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "bus/BusAdapter.h"

namespace dashvell {

inline constexpr std::string_view kDefaultCanPlugin = "socketcan";

struct CanAddress {
  std::string plugin;
  std::string interface;
  bool operator==(const CanAddress&) const = default;
};

// "virtualcan:can0" names the plugin before the first colon (lower-case
// letters and digits); anything else is a SocketCAN interface.
CanAddress ParseCanAddress(std::string_view address);
// The other way round: "can0" for SocketCAN's can0 (with the plugin's name
// only when the interface's own has a colon), "peakcan:usb0" for another
// plugin's interface.
std::string CanAddressText(const CanAddress& address);

// Silences the plugins' informational chatter ("client connected", "server
// started") on standard error, which is no part of a program's own report;
// their warnings still show. Once a QCoreApplication exists.
void QuietCanPluginChatter();

class QtCanAdapter : public BusAdapter {
 public:
  QtCanAdapter(std::string address, bool listenOnly);
  ~QtCanAdapter() override;

  BusKind Kind() const override { return BusKind::kQtCanBus; }
  std::string Name() const override { return "CAN interface " + address_; }
  OpenResult Open() override;
  void Close() override;
  int fd() const override { return -1; }
  bool OnEventLoop() const override { return true; }
  void SetWakeUp(std::function<void()> wake) override;
  bool Connecting() const override;
  ReadOutcome Read(std::vector<CanFrame>& out) override;
  bool CanSend() const override { return !listenOnly_; }
  bool ListenOnly() const override { return listenOnly_; }
  bool Send(const CanFrame& frame) override;
  bool Reopenable() const override { return true; }
  std::optional<uint32_t> Bitrate() const override;
  BusState State() override;

 private:
  struct Device;  // the QCanBusDevice and what watches it

  OpenResult CheckSocketCan() const;

  std::string address_;
  CanAddress where_;
  bool listenOnly_;
  std::function<void()> wake_;
  std::unique_ptr<Device> device_;
  // A closed device waits here to be deleted at the next Open or at the end,
  // never inside one of its own signals.
  std::unique_ptr<Device> retired_;
};

}  // namespace dashvell
