/*
 * Fills the Link tab's captions, values and status line from the counters, either for a CAN source
 * or for the gateway. Update chooses which on each call. The gateway's rates and device path are
 * sampled at most once a second through LinkRates. The values line up one to one with the caption
 * table chosen. The status line takes the first condition that applies, in the order written.
 */
#include "app/LinkStatus.h"

#include <cstdio>
#include <filesystem>

#include "link/GatewayLink.h"
#include "platform/paths/ProgramPaths.h"
#include "platform/serial/SerialDevicePath.h"

namespace dashvell {
namespace {

const char* const kGatewayCaptions[] = {
    "Port",
    "Device",
    "Link",
    "Decoded records per second (5 s)",
    "Bytes per second (5 s)",
    "Windows that passed the checksum",
    "Seconds since the last frame",
    "Voltage replies",
    "Commands sent",
};

const char* const kCanCaptions[] = {
    "Source",
    "Interface or device",
    "Link",
    "Bit rate",
    "Bus state",
    "Frames per second",
    "Bus load (estimate)",
    "Frames lost",
    "Seconds since the last frame",
    "Requests",
    "Address",
    "Frames sent",
};

// Formats with a fixed number of decimals, e.g. Fixed(3.14159, 2) gives "3.14".
std::string Fixed(double value, int decimals) {
  char text[32];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

}  // namespace

std::span<const char* const> LinkStatus::GatewayCaptions() {
  return kGatewayCaptions;
}

std::span<const char* const> LinkStatus::CanCaptions() {
  return kCanCaptions;
}

void LinkStatus::UpdateCan(const CanLink& can, uint32_t nowMs) {
  const CanLinkStatus c = can.Status();
  const FrameDispatch& frames = src_.dispatch;
  const VehicleState& s = src_.state;
  const bool framesSeen = frames.FramesDecoded() > 0;
  // Unsigned subtraction still gives the elapsed milliseconds when the counter wraps past the last
  // frame's time. The value matters only once a frame has been seen.
  const double since = double(nowMs - frames.LastFrameMs()) / 1000.0;
  // The first state that applies wins: closed, then adapter away, then no frames, then open.
  std::string link = !s.portOpen  ? "closed"
                     : !c.open    ? "open, adapter away"
                     : s.linkLost ? "open, no frames"
                                  : "open";
  if (s.selfTest) link.append(", self-test");
  // The CAN captions go with the twelve values below, in the same order.
  captions_ = kCanCaptions;
  values_ = {
      c.kind,
      c.address,
      link,
      c.bitrate,
      c.busState,
      Fixed(c.framesPerSecond, 0),
      c.bitrateKnown ? Fixed(c.loadPercent, 1) + " %" : "unknown (no bit rate)",
      c.framesLost ? std::to_string(*c.framesLost) : "not counted by this adapter",
      framesSeen ? Fixed(since, 1) : "no frame yet",
      c.requestsAllowed ? "allowed" : "not allowed: nothing is sent",
      c.claim,
      std::to_string(can.FramesSent()),
  };
  // Closed, self-test and the adapter's own line all come before the frame checks.
  status_ = !s.portOpen    ? "The source is closed."
            : s.selfTest   ? "Self-test: frames are not decoded."
            : !c.open      ? c.line
            : !framesSeen  ? "Waiting for the first frame (" + c.line + ")."
            : since >= 1.0 ? "No frame for " + Fixed(since, 1) + " s."
                           : "Receiving frames.";
}

void LinkStatus::Update(uint32_t nowMs) {
  // An empty function, or one that returns null, means the gateway rows are used.
  if (const CanLink* can = src_.can ? src_.can() : nullptr) {
    UpdateCan(*can, nowMs);
    return;
  }
  captions_ = kGatewayCaptions;
  const ReceiveStream& rx = src_.stream;
  const FrameDispatch& frames = src_.dispatch;
  const VehicleState& s = src_.state;
  // The rates and the device's path once a second: the path costs a look
  // at the file system.
  if (!sampled_ || nowMs - lastSampleMs_ >= 1000) {
    rates_.Sample(nowMs, frames.FramesDecoded(), rx.BytesReceived());
    lastSampleMs_ = nowMs;
    sampled_ = true;
    const std::filesystem::path device =
        SerialDevicePath(DataDirectory(), PortNumberFor(s.portName));
    std::error_code ec;
    device_ = device.string();
    // A device that is a symlink is shown as "path -> target". Errors are reported through ec
    // instead of being thrown.
    if (std::filesystem::is_symlink(device, ec)) {
      device_.append(" -> ").append(std::filesystem::read_symlink(device, ec).string());
    }
  }
  const bool framesSeen = frames.FramesDecoded() > 0;
  const double since = double(nowMs - frames.LastFrameMs()) / 1000.0;
  std::string link = !s.portOpen ? "closed" : s.linkLost ? "open, no frames" : "open";
  if (s.selfTest) link.append(", self-test");

  values_ = {
      s.portName,
      device_,
      link,
      Fixed(rates_.RecordsPerSecond(), 1),
      Fixed(rates_.BytesPerSecond(), 0),
      std::to_string(rx.WindowsPassed()),
      framesSeen ? Fixed(since, 1) : "no frame yet",
      std::to_string(rx.VoltageReplies()),
      std::to_string(src_.commands.CommandsSent()),
  };
  const std::string silent = src_.silentDevice ? src_.silentDevice->Line() : std::string();
  // A non-empty line from the silent-device watch comes before every other status.
  status_ = !silent.empty() ? silent
            : !s.portOpen   ? "The port is closed."
            : s.selfTest    ? "Self-test: frames are not decoded."
            : !framesSeen   ? "Waiting for the first frame."
            : since >= 1.0  ? "No frame for " + Fixed(since, 1) + " s."
                            : "Receiving frames.";
}

}  // namespace dashvell
