// dashvell-decode --signals: the frames of an input through the dashboard's
// frame dispatch, and for each frame, and each whole transfer (BAM or
// connection mode), that a message of the DBC files decodes, one line of
// SignalJson. The input is a capture of the gateway's serial stream or a
// candump log (-L or the screen form), told apart by its first bytes: bytes
// that are not text, or text with no candump line among its first lines,
// make a capture. N counts every frame of the input from 1: a capture's
// decoded records, a log's frame lines (those of other frames, 11-bit,
// remote, error or CAN FD, too). A log's time stamps time the transfers; a
// capture, or a log without stamps, has no time and nothing times out.
// Fed as the bytes arrive, so a live pipe is decoded as it goes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "bus/TextLines.h"
#include "core/FrameDispatch.h"
#include "core/ReceiveStream.h"
#include "core/TransportManager.h"
#include "core/VehicleState.h"
#include "core/dbc/Database.h"

namespace dashvell {

enum class InputForm { kUndecided, kGatewayCapture, kCandump };

// Tells the forms apart from the first bytes, one at a time: a byte that is
// not text makes a capture at once, a complete line that candump could have
// written makes a log; after kSniffBytes, or at the end, it is a capture.
class InputFormSniffer {
 public:
  static constexpr size_t kSniffBytes = 4096;

  InputForm Feed(uint8_t b);
  // The end of the input before a decision.
  InputForm Finish() { return form_ = InputForm::kGatewayCapture; }
  InputForm Form() const { return form_; }

 private:
  LineSplitter lines_;
  size_t seen_ = 0;
  InputForm form_ = InputForm::kUndecided;
};

class SignalDecoder final : public FrameObserver, public TransportListener {
 public:
  using LineOut = std::function<void(const std::string& line)>;

  SignalDecoder(const dbc::Database& db, LineOut out);
  ~SignalDecoder() override;
  SignalDecoder(const SignalDecoder&) = delete;
  SignalDecoder& operator=(const SignalDecoder&) = delete;

  // The input's next bytes, in order.
  void Feed(std::span<const uint8_t> bytes);
  // The input's end: a last line without its end is taken.
  void Finish();

  InputForm Form() const { return sniffer_.Form(); }
  uint64_t Frames() const { return skipped_ + dispatch_.FramesDecoded(); }
  // A log's lines that were neither frames nor blank.
  const LineTally& Malformed() const { return malformed_; }

  void OnFrame(const CanFrame& frame, uint32_t nowMs) override;
  void OnTransportMessage(const TransportMessage& message) override;

 private:
  // Replays the bytes read while the form was undecided.
  void Decide();
  void Take(uint8_t b);
  void TakeLine(std::string_view line);

  const dbc::Database& db_;
  LineOut out_;
  VehicleState state_;
  FrameDispatch dispatch_{state_};
  ReceiveStream stream_{state_, dispatch_};
  InputFormSniffer sniffer_;
  std::string head_;  // the bytes read while the form was undecided
  LineSplitter lines_;
  LineTally malformed_;
  uint64_t skipped_ = 0;  // a log's frames that are not ours
  std::optional<uint64_t> firstStampUs_;
  std::vector<std::string> pending_;  // lines of transfers the frame being handled completed
};

}  // namespace dashvell
