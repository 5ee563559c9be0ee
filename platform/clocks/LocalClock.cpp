/*
 * Converts a seconds-since-1970 moment to the local hour, minute and second with localtime_r, so
 * the result follows the process's TZ; the system clock feeds it std::time's current reading.
 */
#include "platform/clocks/LocalClock.h"

#include <ctime>

namespace dashvell {
namespace {

class SystemClock : public LocalClock {
 public:
  TimeOfDay Now() override { return LocalTimeOfDayAt(std::time(nullptr)); }
};

}  // namespace

TimeOfDay LocalTimeOfDayAt(int64_t secondsSince1970) {
  const auto at = std::time_t(secondsSince1970);
  std::tm local{};
  localtime_r(&at, &local);
  return {local.tm_hour, local.tm_min, local.tm_sec};
}

LocalClock& SystemLocalClock() {
  static SystemClock clock;
  return clock;
}

}  // namespace dashvell
