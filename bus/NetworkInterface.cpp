/*
 * Asks the kernel about SocketCAN: whether a CAN_RAW socket can be made at all, whether a named
 * interface exists and is up, judged by its flags, and which ip command brings one up. Each query
 * opens a socket of its own and closes it before it returns.
 */
#include "bus/NetworkInterface.h"

#include <linux/can.h>
#include <linux/can/raw.h>
#include <net/if.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "bus/SlcanProtocol.h"

namespace dashvell {

InterfaceState InterfaceStateOf(const std::string& name) {
  // ifr_name holds IFNAMSIZ bytes including the terminating zero, so a longer name cannot be asked
  // about; the zeroed ifreq supplies that terminator after the memcpy.
  if (name.empty() || name.size() >= IFNAMSIZ) return InterfaceState::kMissing;
  // Any datagram socket can ask for an interface's flags, CAN or not.
  const int s = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (s < 0) return InterfaceState::kMissing;
  ifreq ifr{};
  std::memcpy(ifr.ifr_name, name.c_str(), name.size());
  InterfaceState state = InterfaceState::kMissing;
  if (ioctl(s, SIOCGIFFLAGS, &ifr) == 0) {
    state = (ifr.ifr_flags & IFF_UP) ? InterfaceState::kUp : InterfaceState::kDown;
  }
  close(s);
  return state;
}

std::optional<std::string> SocketCanUnavailable() {
  const int s = socket(PF_CAN, SOCK_RAW | SOCK_CLOEXEC, CAN_RAW);
  if (s < 0) {
    const int e = errno;
    return std::string(std::strerror(e)) +
           (e == EAFNOSUPPORT ? " (this kernel has no SocketCAN support)" : "");
  }
  close(s);
  return std::nullopt;
}

std::string BringUpCommand(const std::string& name, bool isVirtual) {
  std::string command = "sudo ip link set " + name + " up";
  if (!isVirtual) command += " type can bitrate " + std::to_string(kJ1939Bitrate.bitsPerSecond);
  return command;
}

}  // namespace dashvell
