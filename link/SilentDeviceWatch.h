// Notices a port that opens but never speaks: a device that exists (the open
// succeeded) and yet sends no gateway record within 5 s of the stream start
// that followed the open, as a USB serial adapter with no gateway behind it,
// a wrong device bound to the COM number, or a CAN adapter read without the
// bridge. The answer is one line of text for the link's status, never a box;
// it goes as soon as a record arrives or the port closes. Plain: the caller
// feeds the millisecond counter and the receive stream's record count.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace dashvell {

class SilentDeviceWatch {
 public:
  static constexpr uint32_t kPatienceMs = 5000;

  // The port just opened and the stream start went out; port names it, as
  // "COM3 (/dev/ttyUSB0)".
  void Opened(uint32_t nowMs, uint64_t records, std::string port);
  void Closed();
  // Looks again; true when the line changed.
  bool Check(uint32_t nowMs, uint64_t records);
  // Empty, or the one line that says the device never sent a record.
  const std::string& Line() const { return line_; }

 private:
  std::optional<uint32_t> openedMs_;  // while waiting for the first record
  uint64_t recordsAtOpen_ = 0;
  std::string port_;
  std::string line_;
};

}  // namespace dashvell
