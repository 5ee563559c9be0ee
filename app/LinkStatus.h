// The link's health as the Link tab shows it: one row of text a counter, in
// the order shown, and one line that says in words how the link stands. The
// rows are the gateway's (port, device, records, windows, voltage replies,
// commands) or a CAN adapter's (source, bit rate, bus state, frames a
// second, bus load, frames lost, requests and the address claimed). Reads
// the counters where they are kept (the receive stream, the frame dispatch,
// the gateway commands, the CAN link, the vehicle state, the silent-device
// watch); plain, so that the tab only puts the texts in its labels.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "app/CanLink.h"
#include "app/LinkRates.h"
#include "core/FrameDispatch.h"
#include "core/ReceiveStream.h"
#include "core/VehicleState.h"
#include "link/GatewayCommands.h"
#include "link/SilentDeviceWatch.h"

namespace dashvell {

struct LinkSources {
  const ReceiveStream& stream;
  const FrameDispatch& dispatch;
  const GatewayCommands& commands;
  const VehicleState& state;
  const SilentDeviceWatch* silentDevice = nullptr;  // none: the status says the rest
  // The CAN source in use; null (or none given): the gateway.
  std::function<const CanLink*()> can;
};

class LinkStatus {
 public:
  explicit LinkStatus(const LinkSources& sources) : src_(sources) {}

  // The gateway's rows' captions, in the order shown, and a CAN source's.
  static std::span<const char* const> GatewayCaptions();
  static std::span<const char* const> CanCaptions();

  // Reads everything at `nowMs` (the millisecond counter): the rates and the
  // device's path about once a second, the rest every time.
  void Update(uint32_t nowMs);

  // The rows' captions and values, after the last Update.
  std::span<const char* const> Captions() const { return captions_; }
  const std::vector<std::string>& Values() const { return values_; }
  const std::string& StatusLine() const { return status_; }

 private:
  LinkSources src_;
  LinkRates rates_;
  uint32_t lastSampleMs_ = 0;
  bool sampled_ = false;
  std::string device_;
  void UpdateCan(const CanLink& can, uint32_t nowMs);

  std::span<const char* const> captions_ = GatewayCaptions();
  std::vector<std::string> values_;
  std::string status_;
};

}  // namespace dashvell
