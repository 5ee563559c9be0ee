// A serial-line CAN adapter speaking the Lawicel protocol (slcan: CANable,
// USBtin and their kin) on its serial device, opened raw and exclusively:
// the channel is opened at the chosen bit rate (listen-only if asked) and
// the adapter's answers awaited; every "T" line is a frame. Lines that are
// no frame or answer are skipped and tallied.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "bus/BusAdapter.h"
#include "bus/SlcanProtocol.h"
#include "bus/TextLines.h"

namespace dashvell {

class SlcanAdapter : public BusAdapter {
 public:
  // How long Open waits for the answers to its commands. A real adapter
  // answers within milliseconds; one that says nothing is taken at its word.
  static constexpr int kAnswerMs = 500;

  SlcanAdapter(std::string device, SlcanBitrate rate, bool listenOnly);
  ~SlcanAdapter() override;

  BusKind Kind() const override { return BusKind::kSlcan; }
  std::string Name() const override { return "slcan adapter " + device_; }
  OpenResult Open() override;
  void Close() override;
  int fd() const override { return fd_; }
  ReadOutcome Read(std::vector<CanFrame>& out) override;
  bool CanSend() const override { return !listenOnly_; }
  bool ListenOnly() const override { return listenOnly_; }
  bool Send(const CanFrame& frame) override;
  bool Reopenable() const override { return true; }
  std::optional<uint32_t> Bitrate() const override { return rate_.bitsPerSecond; }
  const LineTally& Malformed() const override { return malformed_; }

 private:
  bool WriteAll(std::string_view text);
  // The refusal of one of the opening commands, as one sentence, if any.
  std::optional<std::string> AwaitAnswers(const std::array<std::string, 3>& commands);

  std::string device_;
  SlcanBitrate rate_;
  bool listenOnly_;
  int fd_ = -1;
  LineSplitter lines_;
  LineTally malformed_;
};

}  // namespace dashvell
