// Reading a recording's frames with their recording times: stamps, a clock
// that steps back, lines without stamps, recordings without any (played at
// the gateway line's pace), malformed lines counted once with the first
// one's number, and a cursor moved to any position another cursor gave
// reading on exactly as the first did.
#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "bus/CandumpLines.h"
#include "core/GatewayRecord.h"
#include "playback/RecordingCursor.h"
#include "playback/sample/GeneratedDrive.h"
#include "tests/support/NamedRows.h"
#include "tests/support/TempDir.h"

namespace dashvell {
namespace {

// Everything one pass of ReadAll collects: each frame with the cursor position taken just before
// it, so that any frame's start can later be handed to another cursor's MoveTo, plus the
// skipped-line summary and where reading stopped.
struct Read {
  std::vector<RecordedFrame> frames;
  std::vector<CursorPosition> before;  // the position before each frame
  SkippedLines skipped;
  CursorPosition end;
};

class CursorTest : public ::testing::Test {
 protected:
  // The bytes are written in binary mode so line endings reach the file unchanged; the stream is a
  // temporary, so it is flushed and closed at the end of the statement, before the path is
  // returned and read.
  std::string Write(const std::string& name, const std::string& bytes) {
    const std::string path = (dir_ / name).string();
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
  // A failed inspection is recorded as a test failure, but the test goes on with a default
  // RecordingInfo rather than reading an empty optional.
  RecordingInfo Inspect(const std::string& path) {
    std::string error;
    const auto info = InspectRecording(path, error);
    EXPECT_TRUE(info) << error;
    return info.value_or(RecordingInfo{});
  }
  // Position is taken before each Next, so before[i] is where frame i starts; Next returning
  // nothing ends the pass, and only then are the skipped lines and the end position read.
  static Read ReadAll(RecordingCursor& c) {
    Read r;
    for (;;) {
      const CursorPosition at = c.Position();
      const std::optional<RecordedFrame> f = c.Next();
      if (!f) break;
      r.frames.push_back(*f);
      r.before.push_back(at);
    }
    r.skipped = c.Skipped();
    r.end = c.Position();
    return r;
  }
  // A fresh cursor opened on the file, so each call reads it from its first line.
  Read ReadFile(const std::string& path) {
    RecordingCursor c(Inspect(path));
    std::string error;
    EXPECT_TRUE(c.Open(error)) << error;
    return ReadAll(c);
  }
  static std::vector<uint64_t> Times(const Read& r) {
    std::vector<uint64_t> t;
    for (const RecordedFrame& f : r.frames) t.push_back(f.timeUs);
    return t;
  }

  testing::TempDir dir_{"cursor"};
};

// Times are relative to the first stamp: 100.25 gives 250'000; the line stamped 100.1 steps back
// below that, so its time holds at 250'000; 101.000001 gives 1'000'001.
TEST_F(CursorTest, StampsGiveTheTimesAndAClockThatStepsBackHoldsStill) {
  const Read r = ReadFile(Write("log",
                                " (100.000000)  can0  18FEF100   [2]  01 02\n"
                                " (100.250000)  can0  18FEF100   [2]  03 04\n"
                                "  can0  18FEF100   [2]  05 06\n"
                                " (100.100000)  can0  18FEF100   [2]  07 08\n"
                                " (101.000001)  can0  18FEF100   [2]  09 0A\n"));
  // The unstamped line goes with the frame before it.
  EXPECT_EQ(Times(r), (std::vector<uint64_t>{0, 250'000, 250'000, 250'000, 1'000'001}));
  ASSERT_EQ(r.frames.size(), 5u);
  // The last frame keeps its bytes and, in timestampUs, its absolute stamp, while timeUs is
  // relative.
  EXPECT_EQ(r.frames[4].frame.data[1], 0x0A);
  EXPECT_EQ(r.frames[4].frame.timestampUs, 101'000'001u);
}

TEST_F(CursorTest, WithoutStampsFramesComeAtTheGatewayLinesPace) {
  const Read r = ReadFile(Write("screen",
                                "  can0  18FEF100   [2]  01 02\n"
                                "  can0  18FEF100   [2]  03 04\n"
                                "  can0  18FEF100   [2]  05 06\n"));
  // 20 bytes of 10 bits at 115200 baud: 1736 us a record.
  EXPECT_EQ(Times(r), (std::vector<uint64_t>{0, 1736, 3472}));
}

// Of the eight lines, three are counted as malformed, only the first one's line number and problem
// are kept, and the eleven-bit line yields no frame.
TEST_F(CursorTest, MalformedLinesAreCountedWithTheFirstOnesNumber) {
  const Read r = ReadFile(Write("bad",
                                "(1.000000) can0 18FEF100#01\n"
                                "(1.000000) can0 18FEF100#0\n"
                                "(1.100000) can0 123#01\n"
                                "\n"
                                "(1.200000) can0 18FEF100#02\n"
                                "nonsense\n" +
                                    std::string(600, 'x') + "\n" + "(1.300000) can0 18FEF100#03"));
  // The frames at 1.2 and 1.3 s come 200'000 and 300'000 us after the first; the last line is read
  // though it has no line end.
  EXPECT_EQ(Times(r), (std::vector<uint64_t>{0, 200'000, 300'000}));
  EXPECT_EQ(r.skipped.count, 3u);
  EXPECT_EQ(r.skipped.firstLine, 2u);
  EXPECT_EQ(r.skipped.firstProblem, "data is not pairs of hexadecimal digits");
  // Eight lines read, the one too long to be candump's among them.
  EXPECT_EQ(r.end.line, 9u);
}

// Each form of recording, a few hundred frames of the generated drive.
struct FormRow : NamedRow {
  std::string (*write)(const std::vector<CanFrame>& frames);
};

// One candump -L line per frame, each ended by a newline.
std::string AsLog(const std::vector<CanFrame>& frames) {
  std::string text;
  for (const CanFrame& f : frames) text += CandumpLineOf(f) + "\n";
  return text;
}

// The screen form built by hand: the id as eight hex digits, the length in brackets, then each
// byte; eight bytes take 47 characters, well within the buffer.
std::string AsScreen(const std::vector<CanFrame>& frames) {
  std::string text;
  for (const CanFrame& f : frames) {
    char line[96];
    // n grows with each write, so every byte lands after the previous one.
    int n = std::snprintf(line, sizeof line, "  can0  %08X   [%u] ", unsigned(f.id),
                          unsigned(f.length));
    for (int i = 0; i < f.length; ++i) {
      n += std::snprintf(line + n, sizeof line - size_t(n), " %02X", f.data[size_t(i)]);
    }
    text.append(line).append("\n");
  }
  return text;
}

// The capture starts with the gateway's "OK\r\n" answer, passed to the writer's Note before any
// record is encoded.
std::string AsCapture(const std::vector<CanFrame>& frames) {
  GatewayRecordWriter writer;
  std::string bytes = "OK\r\n";
  writer.Note({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()});
  for (const CanFrame& f : frames) {
    const GatewayRecord r = writer.Encode(f.id, f.data);
    bytes.append(r.begin(), r.end());
  }
  return bytes;
}

const FormRow kForms[] = {
    {"CandumpLog", AsLog}, {"CandumpScreen", AsScreen}, {"GatewayCapture", AsCapture}};

class Forms : public CursorTest, public ::testing::WithParamInterface<FormRow> {};

// The whole file must give back every generated frame; then one cursor is moved to several frames'
// starts and must read on with the same frames and times.
TEST_P(Forms, AMovedCursorReadsOnAsTheFirstDid) {
  std::vector<CanFrame> frames;
  GenerateDrive({.seconds = 2, .framesPerSecond = 200},
                [&](uint64_t, const CanFrame& f) { frames.push_back(f); });
  const std::string path = Write("recording", GetParam().write(frames));
  const Read all = ReadFile(path);
  ASSERT_EQ(all.frames.size(), frames.size());
  for (size_t i = 0; i < frames.size(); ++i) ASSERT_EQ(all.frames[i].frame, frames[i]) << i;

  RecordingCursor moved(Inspect(path));
  std::string error;
  ASSERT_TRUE(moved.Open(error)) << error;
  // Each ReadAll reads to the end, so every move starts from an exhausted cursor; the last move,
  // to frame 0, goes back after the move to the final frame.
  for (const size_t from : {size_t(1), frames.size() / 3, frames.size() - 1, size_t(0)}) {
    moved.MoveTo(all.before[from]);
    const Read rest = ReadAll(moved);
    ASSERT_EQ(rest.frames.size(), frames.size() - from) << from;
    for (size_t i = 0; i < rest.frames.size(); ++i) {
      EXPECT_EQ(rest.frames[i].frame, all.frames[from + i].frame) << from << " " << i;
      // Times must match too, including the paced times of unstamped recordings.
      EXPECT_EQ(rest.frames[i].timeUs, all.frames[from + i].timeUs) << from << " " << i;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Recordings, Forms, ::testing::ValuesIn(kForms), RowName());

}  // namespace
}  // namespace dashvell
