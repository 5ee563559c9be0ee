// Binding a serial device to a COM number, without Qt: what each ports/COMn
// link in the data folder stands for now, which COM number a device gets,
// which path its link names, and the link itself, made only to a serial
// device and never over another binding. The port dialog shows and runs it;
// the serial control opens what it says (SerialDevicePath).
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/serial/SerialDeviceList.h"

namespace dashvell {

// COM1 to COM30: the port dialog's list, and the numbers bindings go to.
inline constexpr int kBindablePorts = 30;

// What port n stands for now.
struct PortMapping {
  int port = 1;
  // The target of ports/COMn as written in the link (the entry itself when
  // it is no link), else /dev/ttyS<n-1>.
  std::filesystem::path device;
  bool linked = false;   // ports/COMn exists, even as a dangling link
  bool present = false;  // the device exists (the link followed)
  bool operator==(const PortMapping&) const = default;
};

PortMapping DescribePort(const std::filesystem::path& dataDir, int port);
// COM1 to COM<count>.
std::vector<PortMapping> DescribePorts(const std::filesystem::path& dataDir,
                                       int count = kBindablePorts);

// The path a link to the device names: its stable /dev/serial/by-id/ path
// when it has one (it survives replugging into another USB socket), else the
// device itself.
std::filesystem::path LinkTargetFor(const SerialDeviceInfo& device);

// The COM number target is bound to: a port whose link already names it or
// the same device file, else the first port without a link; nothing when
// every port is linked elsewhere.
std::optional<int> PortForBinding(const std::vector<PortMapping>& ports,
                                  const std::filesystem::path& target);

// Why target cannot be bound, as one sentence that names it; empty when it
// can. Only a serial device can: a path that exists and is a character device
// or a link that leads to one, and that is not inside ports/, where the
// bindings themselves are (a link to one of them would link a port to a port,
// or to itself). A relative target counts from ports/, as its link would.
std::string BindingRefusal(const std::filesystem::path& dataDir,
                           const std::filesystem::path& target);

// What binding does with a ports/COMn that is there already.
enum class ExistingLink {
  // Left as it is and the binding fails: another binder (another dashboard,
  // a moment ago) may have taken the port after it was seen free.
  kKeep,
  // Replaced in one step, so that the link is never missing between; only
  // for a port the caller saw bound to the same device.
  kReplace,
};

// Makes ports/COMn a link to target when BindingRefusal has nothing against
// it (the folder is made when missing); false with error set to one sentence.
bool BindPort(const std::filesystem::path& dataDir, int port, const std::filesystem::path& target,
              std::string& error, ExistingLink existing = ExistingLink::kKeep);

// Binds target to the port PortForBinding gives for the ports as they are
// now, replacing a link only where it already names the same device. When
// another binder takes that port first, the choice is made again, so two
// binders of one moment get two ports. The port, or nothing with error set
// to one sentence.
std::optional<int> BindToPort(const std::filesystem::path& dataDir,
                              const std::filesystem::path& target, std::string& error);

// The entry of byIdFolder that is a link to device (after following both);
// empty when there is none.
std::string StablePathOf(const std::string& device,
                         const std::filesystem::path& byIdFolder = "/dev/serial/by-id");

}  // namespace dashvell
