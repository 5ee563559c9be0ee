/*
 * Tells a recording's form from the bytes at its start. If every byte is text, the lines are
 * parsed as candump output up to the first J1939 frame: that line decides between the log and
 * screen forms, and its stamp, if it has one, becomes the time base. Otherwise the bytes are
 * pushed through a FrameWindow until it reports a record. InspectRecording reads at most
 * kRecordingHeadBytes with one pread and closes the file. It then passes on whether that read
 * covered the whole file.
 */
#include "playback/RecordingFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string_view>
#include <vector>

#include "bus/CandumpLines.h"
#include "core/FrameWindow.h"

namespace dashvell {
namespace {

// candump writes printable ASCII only (its -a column prints '.' for the
// rest); a gateway record is binary.
bool IsText(uint8_t b) {
  // Tab, line feed and carriage return count as text too; any other control byte or any byte from
  // 0x7F up makes the head binary.
  return (b >= 0x20 && b < 0x7F) || b == '\t' || b == '\n' || b == '\r';
}

std::optional<RecordingHead> TextHead(std::string_view text, bool whole, std::string& why) {
  bool linesOfOthers = false;
  for (size_t start = 0; start < text.size();) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) {
      // A head cut from a longer file may end inside a line, so that fragment is not judged unless
      // the bytes are the whole file.
      if (!whole) break;
      end = text.size();
    }
    const std::string_view line = text.substr(start, end - start);
    start = end + 1;
    const CandumpLine l = ParseCandumpLine(line);
    // Lines holding frames that are not ours only change the sentence given when no frame is
    // found.
    if (l.kind == CandumpLine::Kind::kSkipped) linesOfOthers = true;
    if (l.kind != CandumpLine::Kind::kFrame) continue;
    // A '#' anywhere in a parsed frame line marks the -L log form; any other frame line is taken
    // as screen output.
    const bool log = line.find('#') != std::string_view::npos;
    RecordingHead head{log ? RecordingFormat::kCandumpLog : RecordingFormat::kCandumpScreen,
                       std::nullopt};
    if (l.stamped) head.firstStampUs = l.frame.timestampUs;
    return head;
  }
  why = linesOfOthers ? "its candump lines hold no 29-bit (J1939) frame"
                      : "it is neither a candump log nor a gateway capture";
  return std::nullopt;
}

}  // namespace

const char* RecordingFormatName(RecordingFormat format) {
  switch (format) {
    case RecordingFormat::kCandumpLog:
      return "candump -L log";
    case RecordingFormat::kCandumpScreen:
      return "candump output";
    case RecordingFormat::kGatewayCapture:
      break;
  }
  // kGatewayCapture breaks out of the switch to reach this return, as would any value outside the
  // three cases.
  return "gateway capture";
}

std::optional<RecordingHead> ReadRecordingHead(std::span<const uint8_t> head, bool whole,
                                               std::string& why) {
  if (head.empty()) {
    why = "it is empty";
    return std::nullopt;
  }
  // A single non-text byte anywhere sends the whole head to the binary test; an all-text head is
  // never tried as a gateway capture.
  if (std::all_of(head.begin(), head.end(), IsText)) {
    return TextHead({reinterpret_cast<const char*>(head.data()), head.size()}, whole, why);
  }
  // The gateway's records, found as the receiver finds them.
  FrameWindow window;
  for (uint8_t b : head) {
    // The first record the window accepts settles it; a gateway capture has no stamps, so there is
    // no time base.
    if (window.Push(b)) return RecordingHead{RecordingFormat::kGatewayCapture, std::nullopt};
  }
  why = "it is neither a candump log nor a gateway capture";
  return std::nullopt;
}

std::optional<RecordingInfo> InspectRecording(const std::string& path, std::string& error) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    error = "cannot open the recording " + path + ": " + std::strerror(errno);
    return std::nullopt;
  }
  struct stat st {};
  std::vector<uint8_t> head(kRecordingHeadBytes);
  ssize_t n = -1;
  // A directory is never read, so n stays -1 and the branch below reports it.
  if (::fstat(fd, &st) == 0 && !S_ISDIR(st.st_mode)) {
    do {
      n = ::pread(fd, head.data(), head.size(), 0);
    } while (n < 0 && errno == EINTR);
  }
  // errno is taken before close, which could overwrite it; for a directory nothing was read, so
  // EISDIR gives the reason.
  const int readError = n < 0 ? (S_ISDIR(st.st_mode) ? EISDIR : errno) : 0;
  ::close(fd);
  if (n < 0) {
    error = "cannot read the recording " + path + ": " + std::strerror(readError);
    return std::nullopt;
  }
  head.resize(size_t(n));
  std::string why;
  // A 10,000-byte file read in one 10,000-byte pread is whole. A file larger than
  // kRecordingHeadBytes never is, so its last partial line is dropped.
  const bool whole = uint64_t(n) >= uint64_t(st.st_size);
  const std::optional<RecordingHead> found = ReadRecordingHead(head, whole, why);
  if (!found) {
    error = "cannot play " + path + ": " + why;
    return std::nullopt;
  }
  return RecordingInfo{path, found->format, uint64_t(st.st_size), found->firstStampUs};
}

}  // namespace dashvell
