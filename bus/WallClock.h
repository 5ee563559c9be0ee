// The time of reception that frames get where their source gives no time
// stamp of its own: microseconds since 1970, read once per batch.
#pragma once

#include <chrono>
#include <cstdint>

namespace dashvell {

inline uint64_t WallClockMicros() {
  using namespace std::chrono;
  return uint64_t(duration_cast<microseconds>(system_clock::now().time_since_epoch()).count());
}

}  // namespace dashvell
