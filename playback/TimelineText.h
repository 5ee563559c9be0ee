// The texts of the timeline and of a recording under way: a moment of a
// recording as the timeline shows it, its position and its length alike, and
// a file's size in words.
#pragma once

#include <cstdint>
#include <string>

namespace dashvell {

// "2:05.3" (minutes, seconds and tenths) for a recording shorter than an
// hour, "1:02:05.3" for a longer one; `lengthUs` decides, so that the
// position and the length line up. Tenths are cut, never rounded up: the
// last tenth of a second does not show the next second.
std::string TimelineTime(uint64_t timeUs, uint64_t lengthUs);

// "0:00:42": a recording's elapsed time in whole seconds.
std::string ElapsedTime(uint64_t seconds);

// "812 B", "4.3 kB", "12.5 MB", "1.2 GB" (powers of 1000).
std::string SizeText(uint64_t bytes);

}  // namespace dashvell
