/*
 * Opened arms the watch, Check drops it once the record count moves or writes the status line
 * after 5 s without a record, and Closed disarms it; Opened and Closed both clear the line.
 */
#include "link/SilentDeviceWatch.h"

namespace dashvell {

void SilentDeviceWatch::Opened(uint32_t nowMs, uint64_t records, std::string port) {
  openedMs_ = nowMs;
  recordsAtOpen_ = records;
  port_ = std::move(port);
  line_.clear();
}

void SilentDeviceWatch::Closed() {
  openedMs_.reset();
  line_.clear();
}

bool SilentDeviceWatch::Check(uint32_t nowMs, uint64_t records) {
  const std::string before = line_;
  if (records != recordsAtOpen_) {
    // It speaks: nothing to say until the next open.
    openedMs_.reset();
    line_.clear();
  } else if (openedMs_ && uint32_t(nowMs - *openedMs_) >= kPatienceMs) {
    line_ = port_ + " is open but has sent no gateway record in the " +
            std::to_string(kPatienceMs / 1000) +
            " s since the stream start: check that the J1939 gateway is on it at 115200 baud, "
            "or, for a CAN adapter, run dashvell-gateway as a bridge (see the README).";
  }
  return line_ != before;
}

}  // namespace dashvell
