// A SocketCAN interface (PEAK, Kvaser, CANable with gs_usb, vcan) through a
// CAN_RAW socket: extended data frames are relayed; standard, remote, error
// and CAN FD frames skipped. The interface must be up; its bit rate is the
// interface's own ("ip link set can0 up type can bitrate 250000").
#pragma once

#include <memory>
#include <string>

#include "tools/gateway/BusAdapter.h"

namespace dashvell {

class SocketCanAdapter : public BusAdapter {
 public:
  explicit SocketCanAdapter(std::string interface);
  ~SocketCanAdapter() override;

  // Over a descriptor that already carries struct can_frame datagrams (a
  // socket pair in the tests); it opens once and is never opened again.
  static std::unique_ptr<SocketCanAdapter> OverDescriptor(int fd, std::string name);

  std::string Name() const override { return "CAN interface " + interface_; }
  bool Open(std::string& error) override;
  void Close() override;
  int fd() const override { return fd_; }
  ReadResult Read(short revents, std::vector<CanFrame>& out, bool& got) override;
  bool CanSend() const override { return true; }
  bool Send(uint32_t id, std::span<const uint8_t> data) override;
  bool Reopenable() const override { return !overDescriptor_; }
  size_t MalformedLines() const override { return malformed_; }

 private:
  std::string interface_;
  int fd_ = -1;
  bool overDescriptor_ = false;
  int given_ = -1;  // OverDescriptor's descriptor until it is opened
  size_t malformed_ = 0;
};

}  // namespace dashvell
