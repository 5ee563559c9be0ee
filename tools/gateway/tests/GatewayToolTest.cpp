// The dashvell-gateway program itself: a replayed log written to a capture
// decodes, through dashvell-decode, to the log's last values; the pty mode
// answers on a real pseudo-terminal and cleans up its link; bad input is
// refused with a clear message.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "tests/support/NamedRows.h"
#include "tests/support/TempDir.h"
#include "tools/gateway/tests/Decoded.h"
#include "tools/gateway/tests/Receiver.h"

namespace dashvell {
namespace {

namespace fs = std::filesystem;
using testing::ExpectDecodes;
using testing::ReadFor;
using testing::Shell;
using testing::Shelled;

// Each test gets its own temporary folder; Gateway() gives the program path that DASHVELL_GATEWAY
// holds.
class GatewayTool : public ::testing::Test {
 protected:
  testing::TempDir dir{"gateway-tool"};
  std::string Gateway() const { return DASHVELL_GATEWAY; }
};

// Of the eight log lines, the 11-bit frame and the malformed fourth line are dropped, leaving 6
// records of 20 bytes, 120 bytes in all; a later frame of a group overrides an earlier one, so the
// decoded values are those of the last EEC1 and the last CCVS.
TEST_F(GatewayTool, ReplayCaptureDecodesToTheLogsLastFrames) {
  const fs::path log = dir / "truck.log", cap = dir / "cap.bin";
  std::ofstream(log) << "(1000.000000) can0 0CF00400#F07D7D803EFFFFFF\n"  // 2000 rpm
                        "(1000.010000) can0 7E8#0102\n"                   // 11-bit: skipped
                        "(1000.020000) can0 18FEF100#FF0032FDFFFFFFFF\n"  // cruise on
                        "not a candump line\n"
                        "(1000.040000) can0 0CF00400#F07D7D40380000FF\n"   // last: 1800 rpm
                        "(1000.060000) can0 18FEEE00#82FFFFFFFFFFFFFF\n"   // 90 C: 194 F
                        "(1000.080000) can0 18FECA03#10FFB1000001FFFF\n"   // trans red lamp
                        "(1000.100000) can0 18FEF100#FF0064FCFFFFFFFF\n";  // last: 100 km/h, off
  Shelled w = Shell(Gateway() + " --replay " + log.string() + " --write " + cap.string());
  ASSERT_EQ(w.status, 0) << w.out;
  EXPECT_NE(w.out.find("truck.log:4: "), std::string::npos) << w.out;
  EXPECT_NE(w.out.find("wrote 6 records"), std::string::npos) << w.out;
  EXPECT_EQ(fs::file_size(cap), 120u);

  // The speed is the float nearest 1.8 widened to double, and 100 km/h divided by 1.609344 gives
  // about 62.137 mph.
  ExpectDecodes(cap.string(), {{"engineSpeedKrpm", 1.8000000715255737},
                               {"vehicleSpeedMph", 62.137, 0.001},
                               {"cruiseActive", 0},
                               {"coolantTempF", 194},
                               {"transRedLamp", 1},
                               {"frames", 6}});
}

TEST_F(GatewayTool, ReplaySkipsAnAbsurdTimeStampAndHoldsNoMoreThanALine) {
  // A time stamp of 400 digits once ended the run with an uncaught exception.
  const fs::path log = dir / "absurd.log", cap = dir / "cap.bin";
  std::ofstream(log) << "(" << std::string(400, '9') << ".0) can0 18FEF100#01\n"
                     << "(1.0) can0 0CF00400#F07D7D803EFFFFFF\n";
  // The first line's stamp cannot be used, so it is skipped with a message and only the second
  // line becomes a record.
  Shelled w = Shell(Gateway() + " --replay " + log.string() + " --write " + cap.string());
  EXPECT_EQ(w.status, 0) << w.out;
  EXPECT_NE(w.out.find("absurd.log:1: time stamp out of range; line skipped"), std::string::npos)
      << w.out;
  EXPECT_NE(w.out.find("wrote 1 records"), std::string::npos) << w.out;
#if defined(__SANITIZE_ADDRESS__)
  // The address-space limit below cannot be applied under AddressSanitizer, so that half of the
  // test is skipped there.
  GTEST_SKIP() << "AddressSanitizer needs more address space than the limit below allows";
#else
  // A log without a single line end, larger than the address space the run
  // may take, was read whole into memory.
  const fs::path flat = dir / "flat.log";
  std::ofstream(flat).close();
  // 300 << 20 bytes is 300 MiB, made by growing an empty file, so it holds no line end at all.
  fs::resize_file(flat, 300u << 20);  // 300 MB of zero bytes, sparse
  // ulimit -v counts KiB: 256 << 10 is 262144 KiB, or 256 MiB, below the file's size, so the run
  // can only pass by refusing the overlong line rather than holding it in memory.
  w = Shell("ulimit -v " + std::to_string(256u << 10) + " && " + Gateway() + " --replay " +
            flat.string() + " --write " + cap.string());
  EXPECT_EQ(w.status, 0) << w.out;
  EXPECT_NE(w.out.find("flat.log:1: too long; line skipped"), std::string::npos) << w.out;
#endif
}

// A 70 second scenario run held at the 'cruise control' phase must end at 1450 rpm and 62 mph with
// cruise active.
TEST_F(GatewayTool, ScenarioCaptureMovesTheDashboard) {
  const fs::path cap = dir / "drive.bin";
  Shelled w =
      Shell(Gateway() + " --write " + cap.string() + " --duration 70 --hold 'cruise control'");
  ASSERT_EQ(w.status, 0) << w.out;
  ExpectDecodes(
      cap.string(),
      {{"engineSpeedKrpm", 1.45, 0.001}, {"vehicleSpeedMph", 62, 0.01}, {"cruiseActive", 1}});
}

// One refused invocation, with its arguments, exit status and a piece of the expected message; in
// the table, 2 marks a rejected combination of options and 1 something named that cannot be used.
struct BadArgs : NamedRow {
  const char* args;
  int status;
  const char* message;
};

class GatewayToolArgs : public GatewayTool, public ::testing::WithParamInterface<BadArgs> {};

TEST_P(GatewayToolArgs, AreRefused) {
  const BadArgs& c = GetParam();
  std::string args = c.args;
  // Every DIR is replaced with the temporary folder's path, so missing files and devices are
  // looked for inside it.
  for (size_t at; (at = args.find("DIR")) != std::string::npos;)
    args.replace(at, 3, dir.path().string());
  // Written for every row, so LinkIsAPlainFile has its target and the check after the run holds
  // for all rows.
  std::ofstream(dir / "plain-file") << "x";
  // Running inside the folder keeps relative outputs such as "x" out of the working tree.
  Shelled r = Shell("cd " + dir.path().string() + " && " + Gateway() + " " + args);
  EXPECT_EQ(r.status, c.status) << r.out;
  EXPECT_NE(r.out.find(c.message), std::string::npos) << r.out;
  EXPECT_TRUE(fs::is_regular_file(dir / "plain-file")) << "a non-link is never replaced";
}

INSTANTIATE_TEST_SUITE_P(
    Table, GatewayToolArgs,
    ::testing::Values(
        BadArgs{"NoOutput", "", 2, "exactly one of"},
        BadArgs{"TwoOutputs", "--pty a --write b", 2, "exactly one of"},
        BadArgs{"RateAbove115200Baud", "--write x --rate 577", 2, "at most 576"},
        BadArgs{"RateNotANumber", "--write x --rate lots", 2, "--rate needs"},
        BadArgs{"UnknownPhase", "--write x --hold nowhere", 2, "no phase"},
        BadArgs{"UnknownOption", "--write x --fast", 2, "unknown argument"},
        BadArgs{"LoopWithoutReplay", "--write x --loop", 2, "belong to --replay"},
        BadArgs{"MissingLog", "--write x --replay DIR/none.log", 1, "cannot read the log"},
        BadArgs{"LinkIsAPlainFile", "--pty DIR/plain-file", 1, "is not a symbolic link"},
        BadArgs{"TwoSources", "--write x --replay a.log --candump -", 2, "at most one of"},
        BadArgs{"BitrateWithoutSlcan", "--write x --can can0 --bitrate 500k", 2,
                "belong to --slcan"},
        BadArgs{"ListenOnlyWithoutSlcan", "--write x --candump - --listen-only", 2,
                "belong to --slcan"},
        BadArgs{"BitrateNotOffered", "--write x --slcan DIR/tty --bitrate 800k", 2,
                "--bitrate is one of 125k, 250k, 500k, 1M"},
        BadArgs{"RateWithABridge", "--write x --candump - --rate 10", 2, "not a bridge"},
        BadArgs{"LoopWithABridge", "--write x --candump - --loop", 2, "belong to --replay"},
        BadArgs{"MissingSlcanDevice", "--write x --slcan DIR/no-tty", 1, "cannot open"},
        BadArgs{"MissingCandumpFile", "--write x --candump DIR/none.log", 1, "cannot read"},
        BadArgs{"NoSuchCanInterface", "--write x --can nosuch0", 1,
                "cannot use CAN interface nosuch0"},
        BadArgs{"CanOutAndAPty", "--can-out virtualcan:can0 --pty a", 2, "exactly one of"},
        BadArgs{"CanOutFromABridge", "--can-out virtualcan:can0 --candump -", 2, "not a bridge"},
        BadArgs{"CanOutAboveAFullBus", "--can-out virtualcan:can0 --rate 8001", 2, "at most 8000"},
        BadArgs{"NoiseOnABus", "--can-out virtualcan:can0 --noise 4", 2, "belong to a serial line"},
        BadArgs{"SilenceWithoutEndOnABus", "--can-out virtualcan:can0 --silent-after 3", 2,
                "needs --silence-for"},
        BadArgs{"NoSuchCanPlugin", "--can-out nosuch:can0", 1, "Qt has no CAN plugin"}),
    RowName());

TEST_F(GatewayTool, ALinkToARealDeviceIsNeitherReplacedNorRemoved) {
  // A user's COM1 bound to an adapter (here /dev/null stands for
  // /dev/ttyUSB0); a demo or a bridge started on it must leave it be.
  const fs::path link = dir / "ports" / "COM1";
  fs::create_directories(link.parent_path());
  fs::create_symlink("/dev/null", link);
  // timeout bounds the run in case the gateway started instead of refusing; the link must still
  // point at /dev/null afterwards.
  const Shelled r = Shell("timeout 3 " + Gateway() + " --pty " + link.string());
  EXPECT_EQ(r.status, 1) << r.out;
  EXPECT_NE(r.out.find("is a link to /dev/null"), std::string::npos) << r.out;
  EXPECT_EQ(fs::read_symlink(link), "/dev/null");
}

TEST_F(GatewayTool, HelpDocumentsTheLayoutAndItsFigure) {
  Shelled r = Shell(Gateway() + " --help");
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.out.find("Record layout"), std::string::npos);
  // The help text carries the record-layout figure, with 0.00 shown for this stream.
  EXPECT_NE(r.out.find("this stream:                          0.00"), std::string::npos) << r.out;
}

TEST_F(GatewayTool, PtyStreamsAfterStreamStartAndRemovesItsLinkOnSignal) {
  const fs::path link = dir / "ports" / "COM1";
  // A stale link of an earlier run is replaced.
  fs::create_directories(link.parent_path());
  // The dangling link is what the parent polls on: once it no longer reads /nonexistent, the
  // gateway has published its pty.
  fs::create_symlink("/nonexistent", link);
  const pid_t child = fork();
  // In the child, stderr goes to /dev/null and the gateway replaces the process; 127 is the exit
  // status only if execl fails.
  if (child == 0) {
    int null = open("/dev/null", O_WRONLY);
    dup2(null, 2);
    execl(DASHVELL_GATEWAY, DASHVELL_GATEWAY, "--pty", link.c_str(), nullptr);
    _exit(127);
  }
  int fd = -1;
  // Waits up to 200 times 10 ms, two seconds, for the link to change, then opens it; O_NOCTTY
  // keeps the pty from becoming the test's controlling terminal.
  for (int i = 0; i < 200 && fd < 0; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (fs::read_symlink(link) != "/nonexistent") fd = open(link.c_str(), O_RDWR | O_NOCTTY);
  }
  ASSERT_GE(fd, 0) << "no pty appeared at " << link;

  EXPECT_EQ(ReadFor(fd, 0.3), "") << "nothing before AT ST1";
  ASSERT_TRUE(testing::SendPaced(fd, "AT ST1\r\n"));
  std::string stream = ReadFor(fd, 1.0);
  ASSERT_TRUE(testing::SendPaced(fd, "AT RV\r\n"));
  // The voltage reply is read separately, so `stream` holds records only.
  std::string reply = ReadFor(fd, 0.2);
  // Closing and reopening our end, as Disconnect and Connect do, loses nothing.
  close(fd);
  fd = open(link.c_str(), O_RDWR | O_NOCTTY);
  ASSERT_GE(fd, 0);
  std::string again = ReadFor(fd, 0.5);
  close(fd);

  testing::Receiver rx;
  rx.Feed({reinterpret_cast<const uint8_t*>(stream.data()), stream.size()});
  EXPECT_GT(rx.dispatch.FramesDecoded(), 60u);
  // A length of exactly 20 bytes per decoded record means no partial record and no text went out
  // while streaming.
  EXPECT_EQ(rx.dispatch.FramesDecoded() * 20, stream.size()) << "whole records only";
  EXPECT_NE(reply.find("AT DV="), std::string::npos);
  // After reopening, streaming goes on: more than 30 records' worth must arrive in half a second.
  EXPECT_GT(again.size(), 20u * 30);

  // On SIGTERM the gateway must exit with status 0 and take its link with it.
  kill(child, SIGTERM);
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_FALSE(fs::exists(fs::symlink_status(link))) << "the link goes with the gateway";
}

}  // namespace
}  // namespace dashvell
