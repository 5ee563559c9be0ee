/*
 * Formats timeline positions, elapsed times and file sizes with snprintf into local buffers. Times
 * are first cut down to whole tenths of a second.
 */
#include "playback/TimelineText.h"

#include <cstdio>

namespace dashvell {
namespace {

constexpr uint64_t kUsPerTenth = 100'000;
constexpr uint64_t kTenthsPerMinute = 600;
constexpr uint64_t kTenthsPerHour = 36'000;

}  // namespace

std::string TimelineTime(uint64_t timeUs, uint64_t lengthUs) {
  // 125,399,999 us is 1253 tenths: minutes 2, seconds 5, tenth 3, giving "2:05.3".
  const uint64_t tenths = timeUs / kUsPerTenth;
  const auto tenth = unsigned(tenths % 10);
  const auto seconds = unsigned(tenths / 10 % 60);
  char text[48];
  // The form follows the length, not the time: in a recording of 3,600,000,000 us, position 5 s
  // shows as "0:00:05.0".
  if (lengthUs / kUsPerTenth >= kTenthsPerHour) {
    std::snprintf(text, sizeof text, "%llu:%02u:%02u.%u",
                  static_cast<unsigned long long>(tenths / kTenthsPerHour),
                  unsigned(tenths / kTenthsPerMinute % 60), seconds, tenth);
  } else {
    std::snprintf(text, sizeof text, "%llu:%02u.%u",
                  static_cast<unsigned long long>(tenths / kTenthsPerMinute), seconds, tenth);
  }
  return text;
}

// Hours are not wrapped at 24; 90,000 seconds gives "25:00:00".
std::string ElapsedTime(uint64_t seconds) {
  char text[40];
  std::snprintf(text, sizeof text, "%llu:%02u:%02u",
                static_cast<unsigned long long>(seconds / 3600), unsigned(seconds / 60 % 60),
                unsigned(seconds % 60));
  return text;
}

std::string SizeText(uint64_t bytes) {
  static constexpr const char* kUnits[] = {"kB", "MB", "GB", "TB"};
  char text[32];
  if (bytes < 1000) {
    std::snprintf(text, sizeof text, "%u B", unsigned(bytes));
    return text;
  }
  double value = double(bytes) / 1000;
  size_t unit = 0;
  // 999.95 is where %.1f would print "1000.0", so such values move up a unit: 999,960 bytes gives
  // 999.96, then "1.0 MB". The loop stops at TB, however large the value.
  while (value >= 999.95 && unit + 1 < std::size(kUnits)) {
    value /= 1000;
    ++unit;
  }
  std::snprintf(text, sizeof text, "%.1f %s", value, kUnits[unit]);
  return text;
}

}  // namespace dashvell
