// The slcan adapter against a fake adapter on a pseudo-terminal: the channel
// opened with the adapter's answers awaited (a refusal fails the open and
// names the command), frames read in batches with their lengths and time of
// reception, malformed lines tallied, an empty read that is no hang-up, the
// adapter held exclusively, sending, and the adapter vanishing and returning.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <future>
#include <string>
#include <vector>

#include "bus/SlcanAdapter.h"
#include "bus/WallClock.h"
#include "tests/support/CanFrames.h"
#include "tests/support/NamedRows.h"
#include "tests/support/PtyPair.h"
#include "tests/support/TempDir.h"

namespace dashvell {
namespace {

using testing::FrameOf;

constexpr size_t kCommandBytes = 7;  // "C\rS5\rO\r"

class SlcanAdapterTest : public ::testing::Test {
 protected:
  // Opens the adapter while the fake reads its commands and answers them.
  OpenResult OpenAnswering(SlcanAdapter& adapter, const std::string& answers,
                           std::string* commands = nullptr) {
    auto opening = std::async(std::launch::async, [&] { return adapter.Open(); });
    const std::string read = fake->Read(kCommandBytes);
    if (commands) *commands = read;
    EXPECT_TRUE(fake->Write(answers));
    return opening.get();
  }
  // Reads until the adapter has nothing more.
  std::vector<CanFrame> ReadAll(SlcanAdapter& adapter, int ms = 300) {
    std::vector<CanFrame> out;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
      pollfd p{adapter.fd(), POLLIN, 0};
      if (poll(&p, 1, 20) > 0) {
        EXPECT_EQ(adapter.Read(out).status, ReadStatus::kOk);
      }
    }
    return out;
  }

  testing::TempDir dir{"slcan"};
  std::filesystem::path link = dir / "ttyACM0";
  std::unique_ptr<testing::PtyPair> fake = std::make_unique<testing::PtyPair>(link);
};

struct AnswerRow : NamedRow {
  bool listenOnly;
  const char* answers;  // to C, Sn and O or L
  OpenStatus status;
  const char* refused = "";  // the command the error names
};

class SlcanAnswers : public SlcanAdapterTest, public ::testing::WithParamInterface<AnswerRow> {};

TEST_P(SlcanAnswers, ARefusalOfTheBitRateOrTheOpeningFailsTheOpen) {
  ASSERT_TRUE(fake->ok()) << fake->error();
  const AnswerRow& row = GetParam();
  SlcanAdapter adapter(link.string(), kJ1939Bitrate, row.listenOnly);
  std::string commands;
  const OpenResult opened = OpenAnswering(adapter, row.answers, &commands);
  EXPECT_EQ(commands, row.listenOnly ? "C\rS5\rL\r" : "C\rS5\rO\r");
  EXPECT_EQ(opened.status, row.status) << opened.error;
  if (row.status == OpenStatus::kOpen) return;
  EXPECT_NE(opened.error.find("refused \"" + std::string(row.refused) + "\""), std::string::npos)
      << opened.error;
  EXPECT_EQ(adapter.fd(), -1) << "closed again";
}

INSTANTIATE_TEST_SUITE_P(
    Table, SlcanAnswers,
    ::testing::Values(AnswerRow{"AllAgreed", false, "\r\r\r", OpenStatus::kOpen},
                      // Lawicel's adapters refuse to close a closed channel.
                      AnswerRow{"CloseRefusedOnAClosedChannel", false, "\a\r\r", OpenStatus::kOpen},
                      AnswerRow{"BitRateRefused", false, "\r\a\r", OpenStatus::kFailed, "S5"},
                      AnswerRow{"OpenRefused", false, "\r\r\a", OpenStatus::kFailed, "O"},
                      AnswerRow{"ListenOnlyRefused", true, "\r\r\a", OpenStatus::kFailed, "L"},
                      AnswerRow{"AllRefused", false, "\a\a\a", OpenStatus::kFailed, "S5"}),
    RowName());

TEST_F(SlcanAdapterTest, AnAdapterThatNeverAnswersIsTakenAtItsWord) {
  ASSERT_TRUE(fake->ok()) << fake->error();
  SlcanAdapter adapter(link.string(), kJ1939Bitrate, false);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_TRUE(adapter.Open().ok());
  const auto waited = std::chrono::steady_clock::now() - start;
  EXPECT_GE(waited, std::chrono::milliseconds(SlcanAdapter::kAnswerMs - 50));
  EXPECT_EQ(fake->Read(kCommandBytes), "C\rS5\rO\r");
}

TEST_F(SlcanAdapterTest, FramesComeInOrderInOneBatchWithTheirTimeOfReception) {
  ASSERT_TRUE(fake->ok()) << fake->error();
  SlcanAdapter adapter(link.string(), kJ1939Bitrate, false);
  // Frames right behind the answers stay for Read.
  ASSERT_TRUE(OpenAnswering(adapter, "\r\r\rT0CF004003F07D7D\r").ok());
  // 300 lines, about 8 kB: more than one read of the terminal, one Read.
  std::string lines;
  for (int i = 0; i < 300; ++i) {
    char line[32];
    std::snprintf(line, sizeof line, "T18FEF100%d%s\r", i % 9,
                  std::string(2 * (i % 9), 'A').c_str());
    lines += line;
  }
  ASSERT_TRUE(fake->Write(lines));
  pollfd p{adapter.fd(), POLLIN, 0};
  ASSERT_EQ(poll(&p, 1, 1000), 1);
  usleep(50000);  // everything written has reached the terminal
  const uint64_t before = WallClockMicros();
  std::vector<CanFrame> got;
  const ReadOutcome r = adapter.Read(got);
  EXPECT_EQ(r.status, ReadStatus::kOk);
  EXPECT_TRUE(r.heard);
  ASSERT_EQ(got.size(), 301u) << "everything waiting, in one Read";
  EXPECT_EQ(got[0], FrameOf(0x0CF00400, {0xF0, 0x7D, 0x7D}));
  for (size_t i = 1; i < got.size(); ++i) {
    ASSERT_EQ(got[i].length, (i - 1) % 9) << i;
    EXPECT_EQ(got[i].data[0], got[i].length > 0 ? 0xAA : 0xFF) << i;
  }
  EXPECT_GE(got.back().timestampUs, before);
  EXPECT_LE(got.back().timestampUs, WallClockMicros());
}

TEST_F(SlcanAdapterTest, MalformedLinesAreTalliedAndTheFirstKept) {
  ASSERT_TRUE(fake->ok()) << fake->error();
  SlcanAdapter adapter(link.string(), kJ1939Bitrate, false);
  ASSERT_TRUE(OpenAnswering(adapter, "\r\r\r").ok());
  ASSERT_TRUE(fake->Write("V1013\rT0CF00400101\r" + std::string(2000, 'x') + "\rT18FEF1\r"));
  EXPECT_EQ(ReadAll(adapter), (std::vector<CanFrame>{FrameOf(0x0CF00400, {0x01})}));
  EXPECT_EQ(adapter.Malformed().count, 3u);
  EXPECT_EQ(adapter.Malformed().first, "V1013");
  EXPECT_EQ(adapter.Malformed().problem, "not a Lawicel frame line");
}

TEST_F(SlcanAdapterTest, AnEmptyReadIsNoHangUp) {
  ASSERT_TRUE(fake->ok()) << fake->error();
  SlcanAdapter adapter(link.string(), kJ1939Bitrate, false);
  ASSERT_TRUE(OpenAnswering(adapter, "\r\r\r").ok());
  // With VMIN = 0 a read of an empty terminal returns 0, as it does when a
  // second reader took the bytes that woke us.
  std::vector<CanFrame> out;
  const ReadOutcome r = adapter.Read(out);
  EXPECT_EQ(r.status, ReadStatus::kOk);
  EXPECT_FALSE(r.heard);
  ASSERT_TRUE(fake->Write("T0CF00400101\r"));
  EXPECT_EQ(ReadAll(adapter).size(), 1u) << "still reading";
}

TEST_F(SlcanAdapterTest, NoSecondReaderCanOpenTheAdapter) {
  ASSERT_TRUE(fake->ok()) << fake->error();
  SlcanAdapter adapter(link.string(), kJ1939Bitrate, false);
  ASSERT_TRUE(OpenAnswering(adapter, "\r\r\r").ok());
  const int other = open(fake->device().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
  if (other < 0) {
    EXPECT_EQ(errno, EBUSY);
    return;
  }
  // Root may open it all the same; the terminal still says it is exclusive.
  int exclusive = 0;
  EXPECT_EQ(ioctl(other, TIOCGEXCL, &exclusive), 0);
  close(other);
  EXPECT_EQ(exclusive, 1);
}

TEST_F(SlcanAdapterTest, SendsAFrameLineAndClosesTheChannelAtTheEnd) {
  ASSERT_TRUE(fake->ok()) << fake->error();
  {
    SlcanAdapter adapter(link.string(), kJ1939Bitrate, false);
    ASSERT_TRUE(OpenAnswering(adapter, "\r\r\r").ok());
    EXPECT_TRUE(adapter.CanSend());
    EXPECT_TRUE(adapter.Send(FrameOf(0x18EA00F9, {0xE5, 0xFE, 0x00})));
    EXPECT_EQ(fake->Read(17), "T18EA00F93E5FE00\r");
  }
  EXPECT_EQ(fake->Read(2), "C\r") << "the channel is left closed";
}

TEST_F(SlcanAdapterTest, ListenOnlySendsNothing) {
  ASSERT_TRUE(fake->ok()) << fake->error();
  SlcanAdapter adapter(link.string(), kJ1939Bitrate, true);
  ASSERT_TRUE(OpenAnswering(adapter, "\r\r\r").ok());
  EXPECT_FALSE(adapter.CanSend());
  EXPECT_TRUE(adapter.ListenOnly());
  EXPECT_FALSE(adapter.Send(FrameOf(0x18EA00F9, {0xE5, 0xFE, 0x00})));
  EXPECT_EQ(fake->ReadAvailable(), "");
}

TEST_F(SlcanAdapterTest, VanishesAndReturns) {
  ASSERT_TRUE(fake->ok()) << fake->error();
  SlcanAdapter adapter(link.string(), kJ1939Bitrate, false);
  ASSERT_TRUE(OpenAnswering(adapter, "\r\r\r").ok());
  fake->Vanish();
  std::vector<CanFrame> out;
  EXPECT_EQ(adapter.Read(out).status, ReadStatus::kGone);
  adapter.Close();
  EXPECT_EQ(adapter.Open().status, OpenStatus::kFailed) << "not there meanwhile";

  fake = std::make_unique<testing::PtyPair>(link);
  ASSERT_TRUE(fake->ok()) << fake->error();
  ASSERT_TRUE(OpenAnswering(adapter, "\r\r\r").ok());
  ASSERT_TRUE(fake->Write("T0CF00400101\r"));
  EXPECT_EQ(ReadAll(adapter), (std::vector<CanFrame>{FrameOf(0x0CF00400, {0x01})}));
}

TEST_F(SlcanAdapterTest, APathThatIsNoTerminalCanNeverBeOpened) {
  for (const std::filesystem::path& path : {dir.path(), dir / "plain"}) {
    if (path != dir.path()) std::ofstream(path) << "not a terminal\n";
    SlcanAdapter adapter(path.string(), kJ1939Bitrate, false);
    const OpenResult opened = adapter.Open();
    EXPECT_EQ(opened.status, OpenStatus::kNever) << path << ": " << opened.error;
  }
}

}  // namespace
}  // namespace dashvell
