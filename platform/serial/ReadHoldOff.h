// How often the serial control wakes for received bytes while they keep
// coming: the first bytes after a quiet spell are handed on at once; from
// then on the device is not watched for this long, and what it gathered is
// handed on in one notification. The wake-up floor benchmark paces its reads
// by the same figure.
#pragma once

namespace dashvell {

inline constexpr int kReadHoldOffMs = 10;

}  // namespace dashvell
