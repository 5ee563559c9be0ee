// The system's millisecond counter: monotonic, unsigned 32-bit, wrapping.
// PauseUntil() gives the processor away between two readings of a wait; fakes
// advance their own time there.
#pragma once

#include <cstdint>

namespace dashvell {

class MillisecondCounter {
 public:
  virtual ~MillisecondCounter() = default;
  virtual uint32_t Now() = 0;
  // Sleeps until the counter may read `reading`, a few ticks ahead at most;
  // a reading already passed, or further away, sleeps until the next tick.
  // The caller reads the counter again afterwards and decides for itself.
  virtual void PauseUntil(uint32_t reading) = 0;
};

// Milliseconds since an arbitrary start, from the monotonic clock.
MillisecondCounter& SystemMillisecondCounter();

}  // namespace dashvell
