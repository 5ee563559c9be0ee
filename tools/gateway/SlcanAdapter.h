// A serial-line CAN adapter speaking the Lawicel protocol (slcan), on its
// serial device: opened raw, the channel opened at the chosen bit rate
// (listen-only if asked), every "T" line relayed. The first line that is no
// frame or answer is reported, later ones only counted.
#pragma once

#include <iosfwd>
#include <memory>
#include <string>

#include "tools/gateway/BusAdapter.h"
#include "tools/gateway/SlcanProtocol.h"
#include "tools/gateway/TextLines.h"

namespace dashvell {

class SerialEnd;

class SlcanAdapter : public BusAdapter {
 public:
  SlcanAdapter(std::string device, SlcanBitrate rate, bool listenOnly, std::ostream& report);
  ~SlcanAdapter() override;

  std::string Name() const override { return "slcan adapter " + device_; }
  bool Open(std::string& error) override;
  void Close() override;
  int fd() const override;
  ReadResult Read(short revents, std::vector<CanFrame>& out, bool& got) override;
  bool CanSend() const override { return !listenOnly_; }
  bool Send(uint32_t id, std::span<const uint8_t> data) override;
  bool Reopenable() const override { return true; }
  size_t MalformedLines() const override { return malformed_; }

 private:
  bool WriteAll(std::string_view text);

  std::string device_;
  SlcanBitrate rate_;
  bool listenOnly_;
  std::ostream& report_;
  std::unique_ptr<SerialEnd> end_;
  LineSplitter lines_;
  size_t malformed_ = 0;
};

}  // namespace dashvell
