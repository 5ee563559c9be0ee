// The recorder: every frame in order as a candump -L line that reads back as
// the same frame and time; the time of reception where the source gave none;
// and a file that cannot be written, or fills up, stops the recording with
// one reason and leaves only whole lines behind.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <fstream>
#include <string>
#include <vector>

#include "bus/CandumpLines.h"
#include "bus/CandumpRecorder.h"
#include "tests/support/TempDir.h"

namespace dashvell {
namespace {

std::vector<std::string> Lines(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

CanFrame Frame(uint32_t id, std::initializer_list<uint8_t> bytes, uint64_t us) {
  CanFrame f;
  f.id = id;
  f.length = uint8_t(bytes.size());
  std::copy(bytes.begin(), bytes.end(), f.data.begin());
  f.timestampUs = us;
  return f;
}

TEST(CandumpRecorder, EveryFrameReadsBackWithItsTime) {
  testing::TempDir dir("recorder");
  const std::string path = (dir.path() / "rec.log").string();
  CandumpRecorder recorder("can0", [] { return uint64_t(1700000002'000001); });
  std::string error;
  ASSERT_TRUE(recorder.Open(path, error)) << error;
  const std::vector<CanFrame> frames = {
      Frame(0x18FEF100, {0xFF, 0x00, 0x64, 0xFC, 0xFF, 0xFF, 0xFF, 0xFF}, 1700000000'250000),
      Frame(0x18EA00F9, {0xE5, 0xFE, 0x00}, 1700000001'000007),
      Frame(0x0CF00400, {}, 0),  // no time stamp from its source
  };
  for (const CanFrame& f : frames) recorder.OnFrame(f, 0);
  recorder.Close();
  const std::vector<std::string> lines = Lines(path);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "(1700000000.250000) can0 18FEF100#FF0064FCFFFFFFFF");
  EXPECT_EQ(lines[1], "(1700000001.000007) can0 18EA00F9#E5FE00");
  EXPECT_EQ(lines[2], "(1700000002.000001) can0 0CF00400#");
  for (size_t i = 0; i < lines.size(); ++i) {
    const CandumpLine back = ParseCandumpLine(lines[i]);
    ASSERT_EQ(back.kind, CandumpLine::Kind::kFrame) << lines[i];
    EXPECT_EQ(back.frame, frames[i]);
  }
  EXPECT_EQ(recorder.Frames(), 3u);
}

TEST(CandumpRecorder, AFileThatCannotBeMadeIsOneSentence) {
  CandumpRecorder recorder;
  std::string error;
  EXPECT_FALSE(recorder.Open("/nonexistent-folder/rec.log", error));
  EXPECT_EQ(error.rfind("cannot record to /nonexistent-folder/rec.log: ", 0), 0u) << error;
  EXPECT_FALSE(recorder.Recording());
}

TEST(CandumpRecorder, AFullDiskStopsItOnce) {
  CandumpRecorder recorder;
  std::string error;
  ASSERT_TRUE(recorder.Open("/dev/full", error)) << error;
  recorder.OnFrame(Frame(0x18FEF100, {1, 2, 3}, 1), 0);
  EXPECT_FALSE(recorder.Flush());
  EXPECT_FALSE(recorder.Recording());
  EXPECT_NE(recorder.Error().find("No space left on device"), std::string::npos)
      << recorder.Error();
  recorder.OnFrame(Frame(0x18FEF100, {1, 2, 3}, 2), 0);  // ignored now
  EXPECT_EQ(recorder.Frames(), 1u);
}

// A file size limit stands in for a disk that fills mid-write: what is left
// reads to its last complete line.
TEST(CandumpRecorder, WhatWasWrittenBeforeTheDiskFilledStaysWhole) {
  testing::TempDir dir("recorder-full");
  const std::string path = (dir.path() / "rec.log").string();
  rlimit old{};
  ::getrlimit(RLIMIT_FSIZE, &old);
  const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = old;
  small.rlim_cur = 100'000;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  CandumpRecorder recorder;
  std::string error;
  ASSERT_TRUE(recorder.Open(path, error)) << error;
  uint64_t sent = 0;
  for (; recorder.Recording() && sent < 100'000; ++sent) {
    recorder.OnFrame(Frame(0x18FEF100, {1, 2, 3, 4, 5, 6, 7, uint8_t(sent)}, 1000 + sent), 0);
  }
  ::setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, oldHandler);
  EXPECT_FALSE(recorder.Recording());
  EXPECT_FALSE(recorder.Error().empty());
  const std::vector<std::string> lines = Lines(path);
  ASSERT_GT(lines.size(), 1000u);
  for (size_t i = 0; i < lines.size(); ++i) {
    const CandumpLine back = ParseCandumpLine(lines[i]);
    ASSERT_EQ(back.kind, CandumpLine::Kind::kFrame) << "line " << i + 1 << ": " << lines[i];
    ASSERT_EQ(back.frame.timestampUs, 1000 + i);
  }
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  EXPECT_LE(uint64_t(in.tellg()), 100'000u);
}

}  // namespace
}  // namespace dashvell
