// What a recording is, told from its content: a can-utils candump -L log, the
// screen output of candump (either with the bus's time stamps or without),
// or a raw capture of the gateway's serial stream (dashvell-gateway --write,
// or any terminal program's capture). Opening one reads only its first
// bytes: its form, its size and the time base its first frame sets.
//
// Recording time runs from the first frame. A stamped recording plays with
// its stamps (a line without one goes with the frame before it; a clock that
// steps back holds still). A recording without stamps, a gateway capture or
// candump's default screen output, has no times: its frames are played at
// the gateway line's pace, one 20-byte record every 1.736 ms (115200 baud,
// 8N1), which is also the fastest they can have come.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace dashvell {

enum class RecordingFormat { kCandumpLog, kCandumpScreen, kGatewayCapture };

// "candump -L log", "candump output", "gateway capture".
const char* RecordingFormatName(RecordingFormat format);

// One record of the gateway's stream on its line: 20 bytes of 10 bits at
// 115200 baud.
inline constexpr uint64_t kUntimedFrameUs = 20 * 10 * 1'000'000ull / 115'200;  // 1736

// How much of the file its form and first frame are looked for in.
inline constexpr size_t kRecordingHeadBytes = 64 * 1024;

struct RecordingInfo {
  std::string path;
  RecordingFormat format = RecordingFormat::kCandumpLog;
  uint64_t bytes = 0;  // the file's size when it was opened
  // The first frame's time stamp (microseconds; since 1970 for candump -L),
  // when the recording has stamps.
  std::optional<uint64_t> firstStampUs;
};

// What the first bytes of a recording say: its form and its first frame's
// time stamp. `whole`: they are the whole file, so a last line without its
// line end counts. Nothing, with one sentence in `why`, when they are none of
// the three forms or hold no J1939 frame.
struct RecordingHead {
  RecordingFormat format;
  std::optional<uint64_t> firstStampUs;
};
std::optional<RecordingHead> ReadRecordingHead(std::span<const uint8_t> head, bool whole,
                                               std::string& why);

// Reads the head of the file at `path`: its form and time base. Nothing, with
// one sentence in `error` naming the file, when it cannot be read or holds no
// J1939 frame in its head.
std::optional<RecordingInfo> InspectRecording(const std::string& path, std::string& error);

}  // namespace dashvell
