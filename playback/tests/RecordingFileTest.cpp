// Recordings told apart by their content: candump's two forms, with and
// without time stamps, the gateway's raw captures, and what is none of them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "core/GatewayRecord.h"
#include "playback/RecordingFile.h"
#include "tests/support/NamedRows.h"
#include "tests/support/TempDir.h"

namespace dashvell {
namespace {

// Three identical records, id 0x0CF00400 with five data bytes, following the "OK\r\n" line.
std::string Capture() {
  // As dashvell-gateway --write makes it: the "OK" that answered the stream
  // start, then records.
  GatewayRecordWriter writer;
  std::string bytes = "OK\r\n";
  writer.Note({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()});
  for (int i = 0; i < 3; ++i) {
    const GatewayRecord r = writer.Encode(0x0CF00400, {0xFF, 0xFF, 0xFF, 0x80, 0x3E});
    bytes.append(r.begin(), r.end());
  }
  return bytes;
}

// whole tells whether text is the entire file or only its head: the same unended line is a log
// when the file ends there, and neither form when more could follow.
struct HeadRow : NamedRow {
  std::string text;
  bool whole;
  // An empty format means the head must be refused; an empty firstStampUs means the form carries
  // no stamps.
  std::optional<RecordingFormat> format;
  std::optional<uint64_t> firstStampUs;
  const char* why;  // part of the sentence when it is none
};

// The row after a garbage line takes its first stamp from the first 29-bit frame, 12.5 s, passing
// over the eleven-bit one.
const HeadRow kHeads[] = {
    {"CandumpLog", "(1700000000.250000) can0 18FEF100#FF0064FC\n", false,
     RecordingFormat::kCandumpLog, 1'700'000'000'250'000, ""},
    {"ScreenWithStamps", " (1700000000.250000)  can0  18FEF100   [8]  FF 00 64 FC FF FF FF FF\n",
     false, RecordingFormat::kCandumpScreen, 1'700'000'000'250'000, ""},
    {"ScreenWithoutStamps",
     "  can0  18FEF100   [8]  FF 00 64 FC FF FF FF FF\n",
     false,
     RecordingFormat::kCandumpScreen,
     {},
     ""},
    {"FramesAfterAMalformedLineAndAnElevenBitOne",
     "garbage\n(12.000000) can0 123#00\n(12.500000) can0 0CF00400#FFFFFF803E\n", false,
     RecordingFormat::kCandumpLog, 12'500'000, ""},
    {"GatewayCapture", Capture(), false, RecordingFormat::kGatewayCapture, {}, ""},
    {"LastLineWithoutItsEnd", "(1.500000) can0 18FEF100#00", true, RecordingFormat::kCandumpLog,
     1'500'000, ""},
    {"APieceCutMidLine", "(1.500000) can0 18FEF100#00", false, {}, {}, "neither"},
    {"OnlyElevenBitFrames", "(1.000000) can0 123#00\n", false, {}, {}, "no 29-bit"},
    {"PlainText", "hello world\n", false, {}, {}, "neither"},
    {"BinaryWithoutRecords", std::string(40, '\x01'), false, {}, {}, "neither"},
    {"Empty", "", true, {}, {}, "empty"},
};

class Heads : public ::testing::TestWithParam<HeadRow> {};

TEST_P(Heads, SayWhatTheRecordingIs) {
  const HeadRow& row = GetParam();
  std::string why;
  const auto head = ReadRecordingHead(
      {reinterpret_cast<const uint8_t*>(row.text.data()), row.text.size()}, row.whole, why);
  // Whether a head was found is checked first; a refused head is checked only for its row's word
  // in `why`.
  ASSERT_EQ(head.has_value(), row.format.has_value()) << why;
  if (!head) {
    EXPECT_NE(why.find(row.why), std::string::npos) << why;
    return;
  }
  EXPECT_EQ(head->format, *row.format);
  EXPECT_EQ(head->firstStampUs, row.firstStampUs);
}

INSTANTIATE_TEST_SUITE_P(Forms, Heads, ::testing::ValuesIn(kHeads), RowName());

// The same error string is reused between calls; each expectation looks only for its own phrase.
TEST(InspectRecording, NamesTheFileAndWhatIsWrong) {
  testing::TempDir dir("inspect");
  std::string error;
  EXPECT_FALSE(InspectRecording((dir / "missing.log").string(), error));
  EXPECT_NE(error.find("cannot open the recording"), std::string::npos) << error;
  EXPECT_NE(error.find("missing.log"), std::string::npos) << error;
  // Passing the directory itself must give the "cannot read" error.
  EXPECT_FALSE(InspectRecording(dir.path().string(), error));
  EXPECT_NE(error.find("cannot read"), std::string::npos) << error;
  std::ofstream(dir / "notes.txt") << "shopping list\n";
  EXPECT_FALSE(InspectRecording((dir / "notes.txt").string(), error));
  EXPECT_NE(error.find("cannot play"), std::string::npos) << error;

  const std::string log = "(5.000000) can0 18FEF100#00\n";
  std::ofstream(dir / "drive.log") << log;
  const auto info = InspectRecording((dir / "drive.log").string(), error);
  ASSERT_TRUE(info) << error;
  // bytes is the file's size, and the stamp 5.000000 gives 5'000'000 us.
  EXPECT_EQ(info->bytes, log.size());
  EXPECT_EQ(info->firstStampUs, 5'000'000u);
}

}  // namespace
}  // namespace dashvell
