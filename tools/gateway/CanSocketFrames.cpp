/*
 * Converts between CAN_RAW datagrams and the gateway's frames: reads are sorted by their size,
 * then by the identifier's flags, and writes always set the extended-frame flag.
 */
#include "tools/gateway/CanSocketFrames.h"

#include <algorithm>
#include <cstring>

namespace dashvell {

SocketFrame FromSocketBytes(std::span<const uint8_t> datagram) {
  SocketFrame f;
  // Returns the default kind, kSkipped.
  if (datagram.size() == CANFD_MTU) return f;  // CAN FD: not on a J1939 bus
  if (datagram.size() != CAN_MTU) {
    f.kind = SocketFrame::Kind::kMalformed;
    return f;
  }
  can_frame raw{};
  std::memcpy(&raw, datagram.data(), sizeof raw);
  if (!(raw.can_id & CAN_EFF_FLAG) || (raw.can_id & (CAN_RTR_FLAG | CAN_ERR_FLAG))) return f;
  f.kind = SocketFrame::Kind::kFrame;
  f.frame.id = raw.can_id & CAN_EFF_MASK;
  const size_t n = std::min<size_t>(raw.len, CAN_MAX_DLEN);
  std::copy_n(raw.data, n, f.frame.data.begin());
  return f;
}

can_frame ToSocketFrame(uint32_t id, std::span<const uint8_t> data) {
  can_frame raw{};
  raw.can_id = (id & CAN_EFF_MASK) | CAN_EFF_FLAG;
  // Data beyond 8 bytes is cut off: a 10-byte span sends its first 8.
  raw.len = uint8_t(std::min<size_t>(data.size(), CAN_MAX_DLEN));
  std::copy_n(data.begin(), raw.len, raw.data);
  return raw;
}

}  // namespace dashvell
