#include "platform/clocks/MillisecondCounter.h"

#include <chrono>
#include <thread>

namespace dashvell {
namespace {

using std::chrono::milliseconds;
using std::chrono::steady_clock;

class SteadyCounter : public MillisecondCounter {
 public:
  uint32_t Now() override {
    auto ms = std::chrono::duration_cast<milliseconds>(steady_clock::now().time_since_epoch());
    return uint32_t(ms.count());
  }
  // One sleep to the very tick asked for: a paced byte then costs the
  // thread one wake-up, not one per millisecond or per short nap.
  void PauseUntil(uint32_t reading) override {
    const auto tick = std::chrono::floor<milliseconds>(steady_clock::now());
    const uint32_t ahead = reading - uint32_t(tick.time_since_epoch().count());
    std::this_thread::sleep_until(tick +
                                  milliseconds(ahead >= 1 && ahead <= kMaxAhead ? ahead : 1));
  }

 private:
  static constexpr uint32_t kMaxAhead = 16;
};

}  // namespace

MillisecondCounter& SystemMillisecondCounter() {
  static SteadyCounter counter;
  return counter;
}

}  // namespace dashvell
