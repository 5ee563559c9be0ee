// What the cycles ask of whatever the frames come from: start the stream, ask
// for engine hours, ask for the gateway's own voltage. The gateway on its
// serial port answers all three (GatewayCommands); a CAN adapter at most the
// hours, as a J1939 request once an address is claimed and only where the
// user allowed requests; a recording none.
#pragma once

namespace dashvell {

class LinkCommands {
 public:
  virtual ~LinkCommands() = default;
  virtual void SendEngineHoursRequest() = 0;
  virtual void SendStreamStart() = 0;
  virtual void SendVoltageRequest() = 0;
};

}  // namespace dashvell
