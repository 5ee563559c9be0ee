/*
 * Reads and writes CAN frames through a Linux SocketCAN raw socket, either opened on a named
 * interface or taken over from a descriptor handed in. Open checks the name, creates a nonblocking
 * socket, looks up the interface index, refuses an interface that is down, then binds. Read drains
 * up to kFramesPerRead frames per call and converts them, and Send writes one classic frame.
 */
#include "tools/gateway/SocketCanAdapter.h"

#include <fcntl.h>
#include <linux/can/raw.h>
#include <net/if.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "tools/gateway/CanSocketFrames.h"

namespace dashvell {
namespace {

// A read handles at most this many frames, so a busy bus cannot starve the
// serial side of the loop.
constexpr int kFramesPerRead = 64;

}  // namespace

SocketCanAdapter::SocketCanAdapter(std::string interface) : interface_(std::move(interface)) {}

SocketCanAdapter::~SocketCanAdapter() {
  Close();
  // given_ is still open here only if Open never took it over.
  if (given_ >= 0) close(given_);
}

// The given descriptor is made nonblocking and parked in given_. Open moves it into fd_, so it can
// be opened only once; an Open after Close fails with "was closed".
std::unique_ptr<SocketCanAdapter> SocketCanAdapter::OverDescriptor(int fd, std::string name) {
  auto adapter = std::make_unique<SocketCanAdapter>(std::move(name));
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
  adapter->given_ = fd;
  adapter->overDescriptor_ = true;
  return adapter;
}

bool SocketCanAdapter::Open(std::string& error) {
  Close();
  if (overDescriptor_) {
    if (given_ < 0) {
      error = Name() + " was closed";
      return false;
    }
    fd_ = given_;
    given_ = -1;
    return true;
  }
  // IFNAMSIZ includes the terminating zero, so the name must be shorter; this also keeps the
  // memcpy below inside ifr_name, with the zero from ifr{} after it.
  if (interface_.empty() || interface_.size() >= IFNAMSIZ) {
    error = "\"" + interface_ + "\" is no network interface name";
    return false;
  }
  const int s = socket(PF_CAN, SOCK_RAW | SOCK_NONBLOCK | SOCK_CLOEXEC, CAN_RAW);
  if (s < 0) {
    error = "cannot use CAN interface " + interface_ + ": " + std::strerror(errno) +
            (errno == EAFNOSUPPORT ? " (this kernel has no SocketCAN support)" : "");
    return false;
  }
  ifreq ifr{};
  std::memcpy(ifr.ifr_name, interface_.c_str(), interface_.size());
  if (ioctl(s, SIOCGIFINDEX, &ifr) != 0) {
    error = "cannot use CAN interface " + interface_ +
            ": there is no such network interface (ip -brief link lists them)";
    close(s);
    return false;
  }
  const int index = ifr.ifr_ifindex;
  // A failed flags query is not treated as an error; only an interface known to be down is
  // refused.
  if (ioctl(s, SIOCGIFFLAGS, &ifr) == 0 && !(ifr.ifr_flags & IFF_UP)) {
    error = "cannot use CAN interface " + interface_ +
            ": it is down; bring it up, for example: sudo ip link set " + interface_ +
            " up type can bitrate 250000";
    close(s);
    return false;
  }
  sockaddr_can address{};
  address.can_family = AF_CAN;
  address.can_ifindex = index;
  if (bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    error = "cannot use CAN interface " + interface_ + ": " + std::strerror(errno);
    close(s);
    return false;
  }
  fd_ = s;
  return true;
}

void SocketCanAdapter::Close() {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
}

BusAdapter::ReadResult SocketCanAdapter::Read(short, std::vector<CanFrame>& out, bool& got) {
  for (int i = 0; i < kFramesPerRead; ++i) {
    // Sized for a CAN FD frame, the larger kind, so a read of either frame size fits.
    uint8_t buf[sizeof(canfd_frame)];
    const ssize_t n = read(fd_, buf, sizeof buf);
    if (n < 0) {
      // An interrupted read is retried, but it still uses up one of the iterations.
      if (errno == EINTR) continue;
      if (errno == EAGAIN) return ReadResult::kOk;
      return ReadResult::kGone;  // ENETDOWN, ENODEV: the interface went down or away
    }
    if (n == 0) return ReadResult::kGone;  // the far end of a socket pair closed
    got = true;
    const SocketFrame f = FromSocketBytes({buf, size_t(n)});
    if (f.kind == SocketFrame::Kind::kFrame) out.push_back(f.frame);
    // Frames of any other kind are neither relayed nor counted.
    if (f.kind == SocketFrame::Kind::kMalformed) ++malformed_;
  }
  return ReadResult::kOk;
}

bool SocketCanAdapter::Send(uint32_t id, std::span<const uint8_t> data) {
  if (fd_ < 0) return false;
  const can_frame raw = ToSocketFrame(id, data);
  // Only a write of the whole frame counts as sent; a full socket buffer makes the call fail
  // without a retry.
  return write(fd_, &raw, sizeof raw) == ssize_t(sizeof raw);
}

}  // namespace dashvell
