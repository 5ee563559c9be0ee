// The three text commands the dashboard sends the gateway (their texts are in
// core/GatewayProtocol.h), and the paced writer that puts a command line on
// the serial port one byte at a time.
#pragma once

#include <string_view>

#include "core/GatewayProtocol.h"
#include "core/VehicleState.h"
#include "link/CMSComm.h"
#include "link/LinkCommands.h"
#include "platform/clocks/MillisecondCounter.h"

namespace dashvell {

class GatewayCommands final : public LinkCommands {
 public:
  GatewayCommands(VehicleState& state, const CMSComm& comm, MillisecondCounter& counter);

  // Each sends its line only while portOpen is 1; otherwise it does nothing,
  // silently: the callers repeat their commands on the next occasion anyway.
  void SendEngineHoursRequest() override;
  void SendStreamStart() override;
  void SendVoltageRequest() override;

  // Writes line up to and including its first LF (or to its end, should it
  // hold none), each byte as its own one-element byte array, and after every
  // byte waits until the millisecond counter has moved on by 2. Does not look
  // at portOpen. A write the control rejects drops the rest of the line.
  void SendGatewayCommand(std::string_view line);

  // Command lines written whole since construction, for the link's health.
  uint32_t CommandsSent() const { return commandsSent_; }

 private:
  void PaceAfterByte();

  VehicleState& state_;
  const CMSComm& comm_;
  MillisecondCounter& counter_;
  uint32_t commandsSent_ = 0;
};

}  // namespace dashvell
