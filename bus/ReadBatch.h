// One wake-up's read of a descriptor that does not block, for the adapters
// that read one (slcan, candump): pieces of up to 4 kB handed to take(bytes)
// until nothing more waits, the input ends or fails, or kMaxBatchBytes were
// taken, so that a flood cannot keep the caller's loop from its other work.
// A pipe's short read means it is empty; a terminal hands on at most its
// 4 kB line buffer at a time, so for one (untilEmpty) only an empty read does.
#pragma once

#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <span>

namespace dashvell {

inline constexpr size_t kMaxBatchBytes = 64 * 1024;

struct BatchRead {
  size_t bytes = 0;
  bool ended = false;   // a read returned 0: the input's end (a terminal's: empty)
  bool failed = false;  // a read failed, other than for want of bytes
};

template <class Take>
BatchRead ReadBatch(int fd, bool untilEmpty, Take take) {
  BatchRead r;
  uint8_t buf[4096];
  while (r.bytes < kMaxBatchBytes) {
    const ssize_t n = read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      r.failed = errno != EAGAIN;
      break;
    }
    if (n == 0) {
      r.ended = true;
      break;
    }
    take(std::span<const uint8_t>(buf, size_t(n)));
    r.bytes += size_t(n);
    if (!untilEmpty && size_t(n) < sizeof buf) break;
  }
  return r;
}

}  // namespace dashvell
