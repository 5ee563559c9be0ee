// Test doubles of what the link talks to: a window that records its calls and
// a byte sink that records what it was handed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "link/ByteSink.h"
#include "link/LinkWindow.h"

namespace dashvell::testing {

class RecordingLinkWindow : public LinkWindow {
 public:
  void PushDataToControls() override { calls.push_back("push"); }
  void EnableConnect(bool enabled) override {
    calls.push_back(enabled ? "connect on" : "connect off");
  }
  void EnableDisconnect(bool enabled) override {
    calls.push_back(enabled ? "disconnect on" : "disconnect off");
  }
  void ShowWarningBox(const std::string& text) override { calls.push_back("box: " + text); }
  bool RunPortDialog(std::string& selectedPort) override {
    calls.push_back("dialog: " + selectedPort);
    shownPort = selectedPort;
    if (dialogAnswer)
      selectedPort = *dialogAnswer;
    else
      selectedPort = "COM29";  // picked, then cancelled
    return dialogAnswer.has_value();
  }

  std::vector<std::string> calls;
  std::optional<std::string> dialogAnswer;  // OK with this text; none: Cancel
  std::string shownPort;
};

class RecordingSink : public ByteSink {
 public:
  void Receive(std::span<const uint8_t> bytes) override {
    chunks.push_back(bytes.size());
    received.insert(received.end(), bytes.begin(), bytes.end());
  }
  std::vector<uint8_t> received;
  std::vector<std::size_t> chunks;
};

}  // namespace dashvell::testing
