// The CAN interfaces Qt SerialBus finds, as the connection dialog lists
// them: every plugin present (socketcan, peakcan, virtualcan, ...) with the
// interfaces it reports, a SocketCAN interface's state from the kernel, and
// the plugins that cannot list anything here with Qt's reason. Behind an
// interface so that tests give lists of their own; SystemCanInterfaces asks
// QCanBus (a QCoreApplication must exist).
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bus/NetworkInterface.h"

namespace dashvell {

struct CanInterfaceInfo {
  std::string plugin;  // "socketcan"
  std::string name;    // "can0", as the plugin names it
  std::string description;
  bool isVirtual = false;  // vcan, Qt's virtual bus
  // SocketCAN's interfaces only; none where the plugin does not say.
  std::optional<InterfaceState> state;
  bool operator==(const CanInterfaceInfo&) const = default;
};

struct CanInterfaces {
  std::vector<std::string> plugins;  // every plugin present, in Qt's order
  std::vector<CanInterfaceInfo> interfaces;
  // "peakcan: Cannot load library pcanbasic ...": a plugin that could not
  // list its interfaces, and why.
  std::vector<std::string> unavailable;
  bool operator==(const CanInterfaces&) const = default;
};

class CanInterfaceList {
 public:
  virtual ~CanInterfaceList() = default;
  // What is there now, plugin by plugin.
  virtual CanInterfaces Read() = 0;
};

// QCanBus's plugins and availableDevices. A plugin that failed once (its
// vendor library is missing) is not asked again in this run: Qt would try
// to load the library, and warn, every time.
std::unique_ptr<CanInterfaceList> SystemCanInterfaces();

// The address --can takes for the interface: "can0", "peakcan:usb0".
std::string CanInterfaceAddress(const CanInterfaceInfo& info);

}  // namespace dashvell
