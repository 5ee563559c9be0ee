// The cycles' commands as they go to the source in use: the gateway's text
// commands, a CAN adapter's request, or nothing at all (no source). Set when
// the source changes; the cycles keep one reference for the whole run.
#pragma once

#include "link/LinkCommands.h"

namespace dashvell {

class SwitchedCommands final : public LinkCommands {
 public:
  void Use(LinkCommands* to) { to_ = to; }
  void SendEngineHoursRequest() override {
    if (to_) to_->SendEngineHoursRequest();
  }
  void SendStreamStart() override {
    if (to_) to_->SendStreamStart();
  }
  void SendVoltageRequest() override {
    if (to_) to_->SendVoltageRequest();
  }

 private:
  LinkCommands* to_ = nullptr;
};

}  // namespace dashvell
