#include "platform/MillisecondCounter.h"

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
  // Until the counter's next tick: sooner no reading can differ, and a wait
  // then costs the thread one wake-up per millisecond rather than one per
  // short nap.
  void Pause() override {
    const auto now = steady_clock::now();
    std::this_thread::sleep_until(std::chrono::floor<milliseconds>(now) + milliseconds(1));
  }
};

}  // namespace

MillisecondCounter& SystemMillisecondCounter() {
  static SteadyCounter counter;
  return counter;
}

}  // namespace dashvell
