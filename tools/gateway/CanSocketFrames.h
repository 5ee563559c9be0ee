// SocketCAN's raw frames (struct can_frame of linux/can.h) as bytes: what
// one read of a CAN_RAW socket means to the bridge, and the bytes that send
// a frame. Plain functions; the socket itself lives in SocketCanAdapter.
#pragma once

#include <linux/can.h>

#include <cstdint>
#include <span>

#include "tools/gateway/CanFrame.h"

namespace dashvell {

struct SocketFrame {
  enum class Kind {
    kFrame,      // an extended (29-bit) data frame, relayed
    kSkipped,    // a standard, remote, error or CAN FD frame
    kMalformed,  // a read of neither CAN_MTU nor CANFD_MTU bytes
  };
  Kind kind = Kind::kSkipped;
  CanFrame frame;  // data bytes beyond the frame's length are 0xFF
};

// One datagram read from a CAN_RAW socket.
SocketFrame FromSocketBytes(std::span<const uint8_t> datagram);

// The struct can_frame that sends a 29-bit data frame of at most 8 bytes.
can_frame ToSocketFrame(uint32_t id, std::span<const uint8_t> data);

}  // namespace dashvell
