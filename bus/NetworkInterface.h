// What the kernel says of a network interface, for SocketCAN: whether this
// kernel has SocketCAN at all, and whether an interface exists and is up,
// and the command a user types to bring one up. Qt's socketcan plugin says
// neither in words a user can act on, and does not notice an interface that
// goes down or away.
#pragma once

#include <optional>
#include <string>

namespace dashvell {

enum class InterfaceState { kMissing, kDown, kUp };

InterfaceState InterfaceStateOf(const std::string& name);

// Why this kernel cannot open a CAN_RAW socket ("Address family not
// supported by protocol (this kernel has no SocketCAN support)"), or nothing
// when it can.
std::optional<std::string> SocketCanUnavailable();

// The command that brings a SocketCAN interface up, for the user to type
// (the dashboard never asks for root): "sudo ip link set can0 up type can
// bitrate 250000", at J1939's bit rate; a virtual interface (vcan) has no
// bit rate: "sudo ip link set vcan0 up".
std::string BringUpCommand(const std::string& name, bool isVirtual = false);

}  // namespace dashvell
