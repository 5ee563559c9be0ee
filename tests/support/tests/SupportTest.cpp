// What the suites rely on from the shared support: temporary folders that
// leave nothing behind, a data directory that is restored, a pty pair whose
// link leads to the terminal the test writes at, and a case rerun as nobody
// from copies that nobody can reach.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "platform/paths/ProgramPaths.h"
#include "tests/support/CanFrames.h"
#include "tests/support/FakeSlcanAdapter.h"
#include "tests/support/NobodyRerun.h"
#include "tests/support/PtyPair.h"
#include "tests/support/TempDataDirectory.h"
#include "tests/support/TempDir.h"

namespace dashvell {
namespace {

namespace fs = std::filesystem;

TEST(TempDir, IsFreshAndGoesWithEverythingInItEvenAReadOnlyFolder) {
  fs::path made;
  {
    testing::TempDir a("support"), b("support");
    made = a.path();
    EXPECT_NE(a.path(), b.path());
    EXPECT_TRUE(fs::is_empty(a.path()));
    EXPECT_EQ(a.path().filename().string().rfind("support-", 0), 0u) << a.path();
    fs::create_directories(a / "locked" / "inner");
    std::ofstream(a / "locked" / "inner" / "file") << "x";
    fs::permissions(a / "locked", fs::perms::owner_read | fs::perms::owner_exec);
  }
  EXPECT_FALSE(fs::exists(made)) << made;
}

TEST(TempDataDirectory, IsTheProgramsDataDirectoryWhileItLives) {
  const fs::path before = DataDirectory();
  {
    testing::TempDataDirectory dir("support");
    EXPECT_EQ(DataDirectory(), dir.path());
  }
  EXPECT_EQ(DataDirectory(), before);
}

TEST(NobodyRerun, RunsTheCaseAsNobodyFromCopiesInAFolderOfItsOwn) {
  if (!testing::InNobodyRerun()) {
    EXPECT_EQ(testing::Program("/bin/true"), fs::path("/bin/true"));
    if (::geteuid() != 0) GTEST_SKIP() << "only root can switch to nobody";
    const testing::NobodyRerun run = testing::RerunThisCaseAsNobody({"/bin/true"});
    if (!run.cannot.empty()) GTEST_SKIP() << run.cannot;
    EXPECT_EQ(run.status, 0) << "the case failed when run as nobody (see its output above)";
    return;
  }
  EXPECT_NE(::geteuid(), 0u);
  EXPECT_NE(::getegid(), 0u);
  const fs::path folder = testing::NobodyRerunFolder();
  EXPECT_EQ(fs::read_symlink("/proc/self/exe").parent_path(), folder);
  EXPECT_EQ(fs::current_path(), folder);
  // The programs it was given are there to start, and its temporary folders
  // are made there.
  EXPECT_EQ(testing::Program("/bin/true"), folder / "true");
  EXPECT_EQ(std::system(testing::Program("/bin/true").c_str()), 0);
  testing::TempDir dir("support");
  EXPECT_EQ(dir.path().parent_path(), folder);
  std::ofstream(dir / "file") << "x";
  EXPECT_TRUE(fs::exists(dir / "file"));
}

class PtyPairTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(pty_.ok()) << pty_.error(); }

  // The program's end, opened through the link as the serial control does.
  int OpenThroughLink() { return ::open(Link().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK); }
  fs::path Link() const { return dir_ / "ports" / "COM1"; }

  testing::TempDir dir_{"support"};
  testing::PtyPair pty_{Link()};
};

TEST_F(PtyPairTest, LinkNamesTheTerminalAndCarriesBytesBothWays) {
  EXPECT_EQ(fs::read_symlink(Link()), fs::path(pty_.device()));
  const int program = OpenThroughLink();
  ASSERT_GE(program, 0);
  ASSERT_TRUE(pty_.Write("AT DV=12.6V\r\n"));
  std::string got(32, '\0');
  ssize_t n = -1;
  for (int i = 0; i < 100 && n <= 0; ++i, ::usleep(10000)) n = ::read(program, got.data(), 32);
  ASSERT_GT(n, 0);
  EXPECT_EQ(got.substr(0, std::size_t(n)), "AT DV=12.6V\r\n");

  ASSERT_EQ(::write(program, "AT ST1\r\nAT EH\r\n", 15), 15);
  EXPECT_EQ(pty_.Read(8), "AT ST1\r\n");
  EXPECT_EQ(pty_.Read(7), "AT EH\r\n");
  EXPECT_EQ(pty_.ReadAvailable(), "");
  ::close(program);
}

TEST_F(PtyPairTest, VanishingClosesTheTerminalAndRemovesTheLink) {
  pty_.Vanish();
  EXPECT_EQ(pty_.fd(), -1);
  EXPECT_FALSE(fs::exists(fs::symlink_status(Link())));
  EXPECT_FALSE(pty_.Write("late"));
  EXPECT_EQ(pty_.ReadAvailable(), "");
}

// Reads what the program's end holds until nothing more comes for 200 ms.
std::string ReadUntilQuiet(int fd) {
  std::string got;
  char buf[4096];
  for (int quiet = 0; quiet < 20;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n > 0) {
      got.append(buf, std::size_t(n));
      quiet = 0;
    } else {
      ++quiet;
      ::usleep(10000);
    }
  }
  return got;
}

TEST_F(PtyPairTest, AFakeSlcanAdapterHoldingLittleLosesWhatAProgramThatDoesNotReadLeaves) {
  pty_.Vanish();
  testing::FakeSlcanAdapter adapter(Link(), kJ1939Bitrate);
  ASSERT_TRUE(adapter.ok()) << adapter.error();
  // Ten lines: an 8-byte extended frame is "T", 8 digits of identifier, the
  // length, 16 digits of data and CR, 27 bytes.
  adapter.HoldAtMost(270);
  const CanFrame eec1 =
      testing::FrameOf(0x0CF00400, {0xF0, 0x7D, 0x7D, 0xE0, 0x2E, 0xFF, 0xFF, 0xFF});
  constexpr size_t kFrames = 20000;
  adapter.Stream(std::vector<CanFrame>(kFrames, eec1), 100000, false);
  const int program = OpenThroughLink();
  ASSERT_GE(program, 0);
  ASSERT_EQ(::write(program, "S5\rL\r", 5), 5);
  // Nobody reads for the 0.2 s the frames take to fall due: the terminal
  // fills, then the adapter's ten lines, and the rest is lost.
  std::this_thread::sleep_for(std::chrono::milliseconds(400));
  EXPECT_EQ(adapter.FramesWritten() + adapter.FramesLost(), kFrames);
  EXPECT_GT(adapter.FramesLost(), 0u);
  // Every frame written arrives whole, after the two answers; none late.
  const std::string got = ReadUntilQuiet(program);
  ASSERT_EQ(got.substr(0, 2), "\r\r");
  const std::string line = "T0CF004008F07D7DE02EFFFFFF\r";
  EXPECT_EQ(got.size() - 2, adapter.FramesWritten() * line.size());
  EXPECT_EQ(size_t(std::count(got.begin(), got.end(), 'T')), adapter.FramesWritten());
  EXPECT_EQ(got.substr(2, line.size()), line);
  ::close(program);
}

TEST(PtyPair, ReplacesAStaleLinkButNoPlainFile) {
  testing::TempDir dir("support");
  fs::create_symlink(dir / "unplugged", dir / "COM1");
  testing::PtyPair linked(dir / "COM1");
  EXPECT_TRUE(linked.ok()) << linked.error();
  EXPECT_EQ(fs::read_symlink(dir / "COM1"), fs::path(linked.device()));

  std::ofstream(dir / "COM2") << "not a device";
  testing::PtyPair refused(dir / "COM2");
  EXPECT_FALSE(refused.ok());
  EXPECT_NE(refused.error().find("not a symbolic link"), std::string::npos) << refused.error();
}

}  // namespace
}  // namespace dashvell
