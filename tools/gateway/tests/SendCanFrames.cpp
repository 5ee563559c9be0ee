// send-can-frames IFACE: puts the 29-bit frames of the candump -L lines on
// standard input onto the SocketCAN interface IFACE, in order, 1 ms apart.
// A test helper that plays a truck on vcan0 where can-utils may be missing.
#include <net/if.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <iostream>
#include <string>

#include "tools/gateway/CanSocketFrames.h"
#include "tools/gateway/CandumpReader.h"

int main(int argc, char** argv) {
  using namespace dashvell;
  if (argc != 2) {
    std::cerr << "usage: send-can-frames IFACE < candump-lines\n";
    return 2;
  }
  const int s = socket(PF_CAN, SOCK_RAW, CAN_RAW);
  sockaddr_can address{};
  address.can_family = AF_CAN;
  address.can_ifindex = int(if_nametoindex(argv[1]));
  if (s < 0 || address.can_ifindex == 0 ||
      bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    std::cerr << "send-can-frames: cannot use " << argv[1] << ": " << std::strerror(errno) << "\n";
    return 1;
  }
  int sent = 0;
  for (std::string line; std::getline(std::cin, line);) {
    const CandumpLine l = ParseCandumpLine(line);
    if (l.kind != CandumpLine::Kind::kFrame) continue;
    const can_frame f = ToSocketFrame(l.frame.id, l.frame.data);
    if (write(s, &f, sizeof f) != ssize_t(sizeof f)) {
      std::cerr << "send-can-frames: " << std::strerror(errno) << "\n";
      return 1;
    }
    ++sent;
    usleep(1000);
  }
  std::cerr << "send-can-frames: sent " << sent << " frames\n";
  return 0;
}
