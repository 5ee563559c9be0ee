// The dashboard's own path to a CAN adapter (a Qt SerialBus interface, an
// slcan adapter or candump text): opens it, hands every frame to the frame
// dispatch with the millisecond counter's time, and opens it again every
// second after it went away (unplugged, interface down, bus-off) until it
// returns. Listen-only unless the user allowed requests: then, and only then,
// the dashboard claims a J1939 address (J1939Node) and the engine-hours
// request goes out once the claim stands. slcan's bit rate "auto" listens at
// each J1939 rate in turn until frames arrive. Lives on Qt's event loop;
// failures are values (the status line), never boxes.
#pragma once

#include <QObject>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bus/BusAdapter.h"
#include "bus/BusSource.h"
#include "core/BusLoadMeter.h"
#include "core/FrameDispatch.h"
#include "core/J1939Node.h"
#include "link/LinkCommands.h"
#include "platform/clocks/MillisecondCounter.h"

class QSocketNotifier;
class QTimer;

namespace dashvell {

// A CAN source as the user chose it.
struct CanChoice {
  BusSource bus;
  bool autoBitrate = false;  // slcan: try each J1939 rate, listening
  bool allowRequests = false;
  bool operator==(const CanChoice& o) const {
    return bus.kind == o.bus.kind && bus.address == o.bus.address &&
           std::string_view(bus.bitrate.name) == o.bus.bitrate.name &&
           autoBitrate == o.autoBitrate && allowRequests == o.allowRequests;
  }
};

// What the Link tab shows of a CAN source.
struct CanLinkStatus {
  std::string kind;      // "Qt SerialBus (socketcan)", "slcan", "candump"
  std::string address;   // interface, device or file
  std::string bitrate;   // "250 kbit/s", "searching: 500 kbit/s", "unknown"
  std::string busState;  // "error active", ..., "unknown"
  double framesPerSecond = 0;
  double loadPercent = 0;  // 0 while the bit rate is unknown
  bool bitrateKnown = false;
  std::optional<uint64_t> framesLost;
  bool requestsAllowed = false;
  std::string claim;  // "address 249", "claiming 249", "cannot claim", "not allowed"
  bool open = false;
  std::string line;  // one line on how it stands
};

class CanLink final : public QObject, public LinkCommands {
 public:
  // The bit rates auto tries, in this order: every truck's 250k first.
  static constexpr int kAutoListenMs = 1500;
  static constexpr int kReopenMs = 1000;

  // `identity`: the identity number of the dashboard's J1939 NAME.
  CanLink(CanChoice choice, FrameDispatch& dispatch, MillisecondCounter& counter,
          uint32_t identity);
  ~CanLink() override;

  // Opens the adapter; on failure tries again every second. True when it is
  // open now.
  bool Open();
  void Close();
  bool IsOpen() const { return open_; }
  const CanChoice& choice() const { return choice_; }
  // The rate auto found (or the one given), once frames came at it.
  std::optional<SlcanBitrate> FoundBitrate() const { return found_; }

  CanLinkStatus Status() const;

  // LinkCommands: only the engine hours, as a J1939 request (PGN 59904
  // asking for HOURS, 65253, to the engine) once the claim stands.
  void SendEngineHoursRequest() override;
  void SendStreamStart() override {}
  void SendVoltageRequest() override {}

  // Frames this link put on the bus (claims, answers, requests).
  uint64_t FramesSent() const { return sent_; }

 private:
  std::unique_ptr<BusAdapter> MakeAdapter(bool listenOnly) const;
  OpenResult OpenAdapter(bool listenOnly);
  void OnWake();
  void Lost(const std::string& why, bool reopen);
  void CloseAdapter();
  void TryNextBitrate();
  void StartNode();
  void Send(const std::optional<CanFrame>& frame);
  void ArmNodeTimer();

  CanChoice choice_;
  FrameDispatch& dispatch_;
  MillisecondCounter& counter_;
  uint64_t name_;
  std::unique_ptr<BusAdapter> adapter_;
  // Adapters closed, perhaps from inside their own wake-up, wait here until
  // the next pass of the event loop.
  std::vector<std::unique_ptr<BusAdapter>> retired_;
  QSocketNotifier* notifier_ = nullptr;
  QTimer* reopen_;
  QTimer* autoTimer_;
  QTimer* nodeTimer_;
  std::optional<J1939Node> node_;
  BusLoadMeter meter_;
  std::vector<CanFrame> batch_;
  bool open_ = false;
  bool heard_ = false;  // a frame since the adapter opened
  size_t autoIndex_ = 0;
  std::optional<SlcanBitrate> found_;
  uint64_t sent_ = 0;
  std::string line_;
};

}  // namespace dashvell
