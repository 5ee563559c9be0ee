// candump text as it arrives, through a pipe: frames of both forms in order
// and in one batch, with the line's time stamp or the time of reception; the
// end of the input; malformed and overlong lines tallied; and inputs that
// can never be read.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "bus/CandumpFeed.h"
#include "bus/WallClock.h"
#include "tests/support/TempDir.h"

namespace dashvell {
namespace {

class CandumpFeedTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0); }
  // Opens the feed on the named pipe, and the pipe's writing end.
  void OpenWithWriter(CandumpFeed& feed) {
    ASSERT_TRUE(feed.Open().ok());
    writer = open(fifo.c_str(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(writer, 0);
  }
  void Put(const std::string& text) {
    ASSERT_EQ(write(writer, text.data(), text.size()), ssize_t(text.size()));
  }
  void TearDown() override {
    if (writer >= 0) close(writer);
  }

  testing::TempDir dir{"candump-feed"};
  std::filesystem::path fifo = dir / "candump.fifo";
  int writer = -1;
};

TEST_F(CandumpFeedTest, FramesOfBothFormsInOrderInOneBatch) {
  CandumpFeed feed(fifo.string());
  OpenWithWriter(feed);
  std::string lines;
  for (int i = 0; i < 200; ++i) {
    lines += i % 2 ? "(1700000000.000001) can0 18FEF100#0102\n" : "  can0  0CF00400   [1]  03\n";
  }
  Put(lines);  // about 6 kB: more than one read of the pipe
  const uint64_t before = WallClockMicros();
  std::vector<CanFrame> got;
  const ReadOutcome r = feed.Read(got);
  EXPECT_EQ(r.status, ReadStatus::kOk);
  EXPECT_TRUE(r.heard);
  ASSERT_EQ(got.size(), 200u) << "everything waiting, in one Read";
  for (size_t i = 0; i < got.size(); ++i) {
    if (i % 2) {
      EXPECT_EQ(got[i].id, 0x18FEF100u);
      EXPECT_EQ(got[i].length, 2);
      EXPECT_EQ(got[i].timestampUs, 1700000000000001u) << "the line's own time stamp";
    } else {
      EXPECT_EQ(got[i].id, 0x0CF00400u);
      EXPECT_EQ(got[i].length, 1);
      EXPECT_GE(got[i].timestampUs, before) << "no time stamp: the time of reception";
      EXPECT_LE(got[i].timestampUs, WallClockMicros());
    }
  }
}

TEST_F(CandumpFeedTest, TheWritersEndIsTheInputsEndAndAPipeOpensAgain) {
  CandumpFeed feed(fifo.string());
  OpenWithWriter(feed);
  Put("(1.0) can0 18FEF100#01");  // the last line has no line end
  close(writer);
  writer = -1;
  std::vector<CanFrame> got;
  EXPECT_EQ(feed.Read(got).status, ReadStatus::kOk);
  EXPECT_EQ(feed.Read(got).status, ReadStatus::kEnded);
  EXPECT_EQ(got.size(), 1u) << "the line without its end still counts";
  EXPECT_TRUE(feed.Reopenable());
  feed.Close();
  EXPECT_TRUE(feed.Open().ok()) << "for the next writer";
}

TEST_F(CandumpFeedTest, MalformedAndOverlongLinesAreTalliedNotHeld) {
  CandumpFeed feed(fifo.string());
  OpenWithWriter(feed);
  Put("garbage\n" + std::string(30000, '9') + "\n(1.0) can0 18FEF100#01\n");
  std::vector<CanFrame> got;
  for (int i = 0; i < 10 && got.empty(); ++i) feed.Read(got);
  EXPECT_EQ(got.size(), 1u);
  EXPECT_EQ(feed.Malformed().count, 2u);
  EXPECT_EQ(feed.Malformed().first, "garbage");
}

TEST_F(CandumpFeedTest, AFileEndsForGood) {
  const std::filesystem::path log = dir / "truck.log";
  std::ofstream(log) << "(1.0) can0 18FEF100#01\n";
  CandumpFeed feed(log.string());
  ASSERT_TRUE(feed.Open().ok());
  EXPECT_FALSE(feed.Reopenable());
  EXPECT_FALSE(feed.CanSend());
  std::vector<CanFrame> got;
  while (feed.Read(got).status == ReadStatus::kOk) {
  }
  EXPECT_EQ(got.size(), 1u);
}

TEST_F(CandumpFeedTest, AFolderCanNeverBeRead) {
  CandumpFeed feed(dir.path().string());
  const OpenResult opened = feed.Open();
  EXPECT_EQ(opened.status, OpenStatus::kNever) << opened.error;
  EXPECT_NE(opened.error.find(dir.path().string()), std::string::npos) << opened.error;
  EXPECT_EQ(feed.fd(), -1);
}

TEST_F(CandumpFeedTest, AMissingPathMayYetAppear) {
  CandumpFeed feed((dir / "later.fifo").string());
  EXPECT_EQ(feed.Open().status, OpenStatus::kFailed);
}

}  // namespace
}  // namespace dashvell
