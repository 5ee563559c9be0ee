// dashvell-gateway as a bridge, run as a program: a candump stream through a
// pipe and an slcan adapter played by the test on a pseudo-terminal give
// captures byte for byte equal to the replay of the same log, which
// dashvell-decode decodes to the log's values; the slcan bridge opens the
// channel with the right commands, skips noise, asks for engine hours on the
// bus and survives the adapter vanishing and returning; SocketCAN runs end to
// end on vcan0 where the kernel has it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bus/CandumpLines.h"
#include "core/GatewayRecord.h"
#include "tests/support/PtyPair.h"
#include "tests/support/TempDir.h"
#include "tests/support/VirtualCanBus.h"
#include "tools/gateway/tests/Decoded.h"

namespace dashvell {
namespace {

namespace fs = std::filesystem;
using testing::ExpectDecodes;
using testing::ReadFile;
using testing::ReadFor;
using testing::SendPaced;
using testing::Shell;
using testing::Shelled;
using testing::Spawn;
using testing::Stop;
using testing::WaitExit;
using testing::WaitUntil;

// One frame of the truck log, as candump -L and as an slcan adapter write it.
struct LogFrame {
  const char* candump;
  const char* slcan;  // without its CR; a time stamp on some
};

const LogFrame kTruck[] = {
    {"(1000.000000) can0 0CF00400#F07D7D803EFFFFFF", "T0CF004008F07D7D803EFFFFFF"},  // 2000 rpm
    {"(1000.020000) can0 18FEF100#FF0032FDFFFFFFFF", "T18FEF1008FF0032FDFFFFFFFF1234"},
    {"(1000.040000) can0 0CF00400#F07D7D40380000FF", "T0CF004008F07D7D40380000FF"},  // 1800 rpm
    {"(1000.060000) can0 18FEEE00#82FFFFFFFFFFFFFF", "T18FEEE00882FFFFFFFFFFFFFF"},  // 194 F
    {"(1000.080000) can0 18FECA03#10FFB1000001FFFF", "T18FECA03810FFB1000001FFFF0042"},
    {"(1000.100000) can0 18FEF100#FF0064FCFFFFFFFF", "T18FEF1008FF0064FCFFFFFFFF"},  // 100 km/h
    {"(1000.120000) can0 18FEE500#204E0000FFFFFFFF", "T18FEE5008204E0000FFFFFFFF"},  // 1000 h
    {"(1000.140000) can0 18FEF700#FFFFFFFF0401", "T18FEF7006FFFFFFFF0401"},          // 13.0 V
};

std::string CandumpLog() {
  std::string log;
  for (const LogFrame& f : kTruck) {
    log += f.candump;
    log += "\n";
    if (&f == &kTruck[1]) log += "(1000.030000) can0 7E8#0102\n";  // 11-bit: skipped
  }
  return log;
}

// The record the gateway writes for the n-th frame of a fresh stream.
std::string RecordsOf(std::initializer_list<const char*> candumpLines) {
  GatewayRecordWriter writer;
  std::string bytes;
  for (const char* line : candumpLines) {
    const CandumpLine l = ParseCandumpLine(line);
    const GatewayRecord r = writer.Encode(l.frame.id, l.frame.data);
    bytes.append(r.begin(), r.end());
  }
  return bytes;
}

class BridgeTool : public ::testing::Test {
 protected:
  void SetUp() override { std::ofstream(log_) << CandumpLog(); }

  std::string Gateway() const { return DASHVELL_GATEWAY; }
  // The capture that --replay makes of the same log: what every bridge must
  // write byte for byte.
  std::string ReplayCapture() {
    const fs::path cap = dir / "replay.bin";
    const Shelled w = Shell(Gateway() + " --replay " + log_.string() + " --write " + cap.string());
    EXPECT_EQ(w.status, 0) << w.out;
    return ReadFile(cap.string());
  }
  // dashvell-decode's JSON of a capture, checked against the log's values.
  void ExpectTheLogsValues(const fs::path& cap) {
    ExpectDecodes(cap.string(), {{"engineSpeedKrpm", 1.8000000715255737},
                                 {"vehicleSpeedMph", 62.137, 0.001},
                                 {"cruiseActive", 0},
                                 {"coolantTempF", 194},
                                 {"transRedLamp", 1},
                                 {"engineHours", 1000},
                                 {"frames", 8}});
  }
  // Opens the dashboard's end of the gateway's pty once its link is there.
  int OpenDashboardEnd(const fs::path& link) {
    int fd = -1;
    WaitUntil(
        [&] {
          if (fs::is_symlink(link)) fd = open(link.c_str(), O_RDWR | O_NOCTTY);
          return fd >= 0;
        },
        5);
    return fd;
  }

  testing::TempDir dir{"bridge-tool"};
  fs::path log_ = dir / "truck.log";
  std::string err_ = (dir / "gateway.err").string();
};

TEST_F(BridgeTool, CandumpPipeCaptureIsTheReplaysCaptureAndDecodesToTheLogsValues) {
  const fs::path cap = dir / "cap.bin";
  const Shelled w =
      Shell("cat " + log_.string() + " | " + Gateway() + " --candump - --write " + cap.string());
  ASSERT_EQ(w.status, 0) << w.out;
  EXPECT_NE(w.out.find("wrote 8 records"), std::string::npos) << w.out;
  EXPECT_EQ(ReadFile(cap.string()), ReplayCapture());
  ExpectTheLogsValues(cap);
}

TEST_F(BridgeTool, CandumpThroughAPipeIsRelayedLiveAndItsEndLeavesTheLineSilent) {
  int in[2];
  ASSERT_EQ(pipe(in), 0);
  const fs::path link = dir / "ports" / "COM1";
  const pid_t gateway = Spawn(Gateway(), {"--candump", "-", "--pty", link.string()}, err_, in[0]);
  close(in[0]);
  const int dash = OpenDashboardEnd(link);
  ASSERT_GE(dash, 0) << ReadFile(err_);
  ASSERT_TRUE(SendPaced(dash, "AT ST1\r\n"));
  const std::string lines =
      std::string(kTruck[0].candump) + "\ngarbage\n" + kTruck[2].candump + "\n";
  ASSERT_EQ(write(in[1], lines.data(), lines.size()), ssize_t(lines.size()));
  EXPECT_EQ(ReadFor(dash, 0.5), RecordsOf({kTruck[0].candump, kTruck[2].candump}));
  close(in[1]);
  EXPECT_EQ(ReadFor(dash, 0.3), "");
  close(dash);
  EXPECT_EQ(Stop(gateway), 0);
  const std::string said = ReadFile(err_);
  EXPECT_NE(said.find("\"garbage\""), std::string::npos) << said;
  EXPECT_NE(said.find("has ended; the line stays silent"), std::string::npos) << said;
}

// The slcan adapter is a pseudo-terminal that the test plays.
class SlcanBridge : public BridgeTool {
 protected:
  fs::path adapterLink_ = dir / "adapter";
};

TEST_F(SlcanBridge, CaptureOfAFakeAdapterIsTheReplaysCaptureDespiteNoise) {
  testing::PtyPair adapter(adapterLink_);
  ASSERT_TRUE(adapter.ok()) << adapter.error();
  const fs::path cap = dir / "cap.bin";
  const pid_t gateway =
      Spawn(Gateway(), {"--slcan", adapterLink_.string(), "--write", cap.string()}, err_);
  EXPECT_EQ(adapter.Read(7), "C\rS5\rO\r") << ReadFile(err_);

  // The adapter's answers to the three commands, then the truck with noise:
  // an 11-bit frame, remote frames, a refusal, acknowledgements, and lines
  // that are nothing at all.
  std::string stream = "\r\r\r";
  for (const LogFrame& f : kTruck) {
    stream += std::string(f.slcan) + "\r";
    if (&f == &kTruck[0]) stream += "t7E820102\rr1230\rR18FEF1000\r\a";
    if (&f == &kTruck[3]) stream += "V1013\rZ\rz\r";
    if (&f == &kTruck[5]) stream += "T18FEF1\r";
  }
  ASSERT_TRUE(adapter.Write(stream));
  // Each write of the capture reaches the file at once: wait for all eight.
  EXPECT_TRUE(WaitUntil([&] { return fs::exists(cap) && fs::file_size(cap) == 160; }, 5))
      << ReadFile(err_);
  adapter.Vanish();
  EXPECT_EQ(WaitExit(gateway, 5), 0) << ReadFile(err_);

  EXPECT_EQ(ReadFile(cap.string()), ReplayCapture());
  ExpectTheLogsValues(cap);
  const std::string said = ReadFile(err_);
  EXPECT_NE(said.find("sent \"V1013\" (not a Lawicel frame line)"), std::string::npos) << said;
  EXPECT_EQ(said.find("T18FEF1"), std::string::npos) << "the second one is only counted";
  EXPECT_NE(said.find("2 malformed lines from the slcan adapter"), std::string::npos) << said;
  EXPECT_NE(said.find("went away"), std::string::npos) << said;
  EXPECT_NE(said.find("wrote 8 records"), std::string::npos) << said;
}

TEST_F(SlcanBridge, ServesTheDashboardAsksForHoursAndOutlivesTheAdapter) {
  auto adapter = std::make_unique<testing::PtyPair>(adapterLink_);
  ASSERT_TRUE(adapter->ok()) << adapter->error();
  const fs::path link = dir / "ports" / "COM1";
  const pid_t gateway =
      Spawn(Gateway(), {"--slcan", adapterLink_.string(), "--pty", link.string()}, err_);
  EXPECT_EQ(adapter->Read(7), "C\rS5\rO\r") << ReadFile(err_);
  const int dash = OpenDashboardEnd(link);
  ASSERT_GE(dash, 0) << ReadFile(err_);

  ASSERT_TRUE(adapter->Write("\r\r\r" + std::string(kTruck[0].slcan) + "\r"));
  EXPECT_EQ(ReadFor(dash, 0.3), "") << "nothing before \"AT ST1\"";
  ASSERT_TRUE(SendPaced(dash, "AT ST1\r\n"));
  ASSERT_TRUE(adapter->Write(std::string(kTruck[2].slcan) + "\r"));
  std::string got = ReadFor(dash, 0.5);

  // "AT EH": a request for HOURS from the service tool's address to the
  // engine; the adapter acknowledges it, the engine answers.
  ASSERT_TRUE(SendPaced(dash, "AT EH\r\n"));
  EXPECT_EQ(adapter->Read(17), "T18EA00F93E5FE00\r");
  ASSERT_TRUE(adapter->Write("Z\r" + std::string(kTruck[6].slcan) + "\r"));
  got += ReadFor(dash, 0.5);
  ASSERT_TRUE(SendPaced(dash, "AT RV\r\n"));
  EXPECT_EQ(ReadFor(dash, 0.3), "") << "a bridge has no voltage input";

  // Unplugged, then plugged in again: opened anew, the stream goes on.
  adapter->Vanish();
  EXPECT_EQ(ReadFor(dash, 0.5), "");
  adapter = std::make_unique<testing::PtyPair>(adapterLink_);
  ASSERT_TRUE(adapter->ok()) << adapter->error();
  EXPECT_EQ(adapter->Read(7), "C\rS5\rO\r") << ReadFile(err_);
  ASSERT_TRUE(adapter->Write("\r\r\r" + std::string(kTruck[5].slcan) + "\r"));
  got += ReadFor(dash, 0.5);
  EXPECT_EQ(got, RecordsOf({kTruck[2].candump, kTruck[6].candump, kTruck[5].candump}));

  close(dash);
  EXPECT_EQ(Stop(gateway), 0);
  EXPECT_EQ(adapter->Read(2), "C\r") << "the channel is closed on the way out";
  const std::string said = ReadFile(err_);
  auto count = [&](const std::string& what) {
    size_t n = 0;
    for (size_t at = said.find(what); at != std::string::npos; at = said.find(what, at + 1)) ++n;
    return n;
  };
  EXPECT_EQ(count("went away; opening it again every second"), 1u) << said;
  EXPECT_EQ(count("is back"), 1u) << said;
}

TEST_F(SlcanBridge, ListenOnlyAtAnotherBitRateSendsNothingOnTheBus) {
  testing::PtyPair adapter(adapterLink_);
  ASSERT_TRUE(adapter.ok()) << adapter.error();
  const fs::path link = dir / "ports" / "COM1";
  const pid_t gateway = Spawn(Gateway(),
                              {"--slcan", adapterLink_.string(), "--bitrate", "500k",
                               "--listen-only", "--pty", link.string()},
                              err_);
  EXPECT_EQ(adapter.Read(7), "C\rS6\rL\r") << ReadFile(err_);
  ASSERT_TRUE(adapter.Write("\r\r\r"));
  const int dash = OpenDashboardEnd(link);
  ASSERT_GE(dash, 0) << ReadFile(err_);
  ASSERT_TRUE(SendPaced(dash, "AT ST1\r\nAT EH\r\n"));
  EXPECT_EQ(ReadFor(adapter.fd(), 0.3), "");
  close(dash);
  EXPECT_EQ(Stop(gateway), 0);
  EXPECT_NE(ReadFile(err_).find("\"AT EH\" cannot be asked on the bus"), std::string::npos)
      << ReadFile(err_);
}

TEST_F(SlcanBridge, ARefusedChannelFailsACaptureAndIsRetriedForALine) {
  auto adapter = std::make_unique<testing::PtyPair>(adapterLink_);
  ASSERT_TRUE(adapter->ok()) << adapter->error();
  const fs::path cap = dir / "cap.bin";
  // An adapter whose channel is open already refuses the bit rate and "O".
  const pid_t capture =
      Spawn(Gateway(), {"--slcan", adapterLink_.string(), "--write", cap.string()}, err_);
  EXPECT_EQ(adapter->Read(7), "C\rS5\rO\r");
  ASSERT_TRUE(adapter->Write("\r\a\a"));
  EXPECT_EQ(WaitExit(capture, 5), 1) << ReadFile(err_);
  EXPECT_NE(ReadFile(err_).find("refused \"S5\""), std::string::npos) << ReadFile(err_);
  EXPECT_EQ(ReadFile(err_).find("relaying"), std::string::npos) << ReadFile(err_);

  std::filesystem::remove(err_);
  const fs::path link = dir / "ports" / "COM1";
  const pid_t gateway =
      Spawn(Gateway(), {"--slcan", adapterLink_.string(), "--pty", link.string()}, err_);
  EXPECT_EQ(adapter->Read(7), "C\rS5\rO\r");
  ASSERT_TRUE(adapter->Write("\r\r\a"));
  EXPECT_TRUE(WaitUntil(
      [&] { return ReadFile(err_).find("trying again every second") != std::string::npos; }, 5))
      << ReadFile(err_);
  EXPECT_NE(ReadFile(err_).find("refused \"O\""), std::string::npos) << ReadFile(err_);
  // A second later it asks again, and this time the adapter agrees.
  EXPECT_EQ(adapter->Read(7), "C\rS5\rO\r");
  ASSERT_TRUE(adapter->Write("\r\r\r"));
  const int dash = OpenDashboardEnd(link);
  ASSERT_GE(dash, 0) << ReadFile(err_);
  ASSERT_TRUE(SendPaced(dash, "AT ST1\r\n"));
  ASSERT_TRUE(adapter->Write(std::string(kTruck[0].slcan) + "\r"));
  EXPECT_EQ(ReadFor(dash, 0.5), RecordsOf({kTruck[0].candump}));
  close(dash);
  EXPECT_EQ(Stop(gateway), 0);
}

TEST_F(SlcanBridge, AnAdapterThatVanishesBeforeItsFirstFrameIsReported) {
  auto adapter = std::make_unique<testing::PtyPair>(adapterLink_);
  ASSERT_TRUE(adapter->ok()) << adapter->error();
  const fs::path link = dir / "ports" / "COM1";
  const pid_t gateway =
      Spawn(Gateway(), {"--slcan", adapterLink_.string(), "--pty", link.string()}, err_);
  EXPECT_EQ(adapter->Read(7), "C\rS5\rO\r");
  ASSERT_TRUE(adapter->Write("\r\r\r"));
  // A silent bus, then the adapter is unplugged.
  ASSERT_TRUE(WaitUntil([&] { return ReadFile(err_).find("relaying") != std::string::npos; }, 5));
  adapter->Vanish();
  EXPECT_TRUE(WaitUntil([&] { return ReadFile(err_).find("went away") != std::string::npos; }, 5))
      << ReadFile(err_);
  EXPECT_EQ(Stop(gateway), 0);
}

TEST_F(BridgeTool, ACandumpPathThatIsAFolderIsAnErrorAtStart) {
  for (const char* output : {"--write", "--pty"}) {
    const fs::path out = dir / (output == std::string("--pty") ? "ports/COM1" : "cap.bin");
    const Shelled r = Shell("timeout 3 " + Gateway() + " --candump " + dir.path().string() + " " +
                            output + " " + out.string());
    EXPECT_EQ(r.status, 1) << output << ": " << r.out;
    EXPECT_NE(r.out.find("is a folder"), std::string::npos) << output << ": " << r.out;
  }
}

// Qt's virtual CAN bus, hosted by the bus library's helper on a port of its
// own: the gateway's loop runs Qt's event loop while it waits, for a capture
// and for a line alike.
class QtBusBridge : public BridgeTool {
 protected:
  void SetUp() override {
    BridgeTool::SetUp();
    int in[2];
    ASSERT_EQ(pipe(in), 0);
    const std::string err = (dir / "bus.err").string();
    host_ = Spawn(DASHVELL_SEND_CAN_FRAMES, {address_}, err, in[0]);
    close(in[0]);
    bus_ = in[1];
    ASSERT_TRUE(WaitUntil([&] { return ReadFile(err).find("ready") != std::string::npos; }, 5))
        << ReadFile(err);
  }
  void TearDown() override {
    if (bus_ >= 0) close(bus_);
    WaitExit(host_, 5);
  }
  // Waits until the gateway is on the bus, then puts the lines on it.
  void PutOnTheBusOnceRelaying(const std::string& lines) {
    ASSERT_TRUE(WaitUntil([&] { return ReadFile(err_).find("relaying") != std::string::npos; }, 5))
        << ReadFile(err_);
    usleep(100000);  // the bus takes the gateway's device on its own loop
    ASSERT_EQ(write(bus_, lines.data(), lines.size()), ssize_t(lines.size()));
  }

  std::string address_ = testing::VirtualCanAddress(testing::FreeLocalPort());
  pid_t host_ = -1;
  int bus_ = -1;
};

TEST_F(QtBusBridge, CaptureIsTheReplaysCaptureAndEndsWithTheBus) {
  const fs::path cap = dir / "cap.bin";
  const pid_t gateway = Spawn(Gateway(), {"--can", address_, "--write", cap.string()}, err_);
  PutOnTheBusOnceRelaying(CandumpLog());
  EXPECT_TRUE(WaitUntil([&] { return fs::exists(cap) && fs::file_size(cap) == 160; }, 5))
      << ReadFile(err_);
  close(bus_);
  bus_ = -1;
  EXPECT_EQ(WaitExit(gateway, 5), 0) << ReadFile(err_);
  EXPECT_EQ(ReadFile(cap.string()), ReplayCapture());
  ExpectTheLogsValues(cap);
  EXPECT_NE(ReadFile(err_).find("went away"), std::string::npos) << ReadFile(err_);
}

TEST_F(QtBusBridge, ServesTheDashboardOnAPty) {
  const fs::path link = dir / "ports" / "COM1";
  const pid_t gateway = Spawn(Gateway(), {"--can", address_, "--pty", link.string()}, err_);
  const int dash = OpenDashboardEnd(link);
  ASSERT_GE(dash, 0) << ReadFile(err_);
  ASSERT_TRUE(SendPaced(dash, "AT ST1\r\n"));
  PutOnTheBusOnceRelaying(std::string(kTruck[0].candump) + "\n" + kTruck[2].candump + "\n");
  EXPECT_EQ(ReadFor(dash, 0.5), RecordsOf({kTruck[0].candump, kTruck[2].candump}));
  close(dash);
  EXPECT_EQ(Stop(gateway), 0);
}

// SocketCAN end to end needs a kernel with vcan; a new network namespace
// keeps the test's vcan0 away from the machine's own interfaces.
TEST_F(BridgeTool, SocketCanEndToEndOnVcanInANewNetworkNamespace) {
  const Shelled probe = Shell(
      "unshare -n sh -c 'ip link add dev vcan0 type vcan && ip link set vcan0 up && "
      "echo vcan-ready'");
  if (probe.out.find("vcan-ready") == std::string::npos) {
    GTEST_SKIP() << "no vcan0 in a new network namespace on this machine (it needs root and a "
                    "kernel with vcan; here: "
                 << probe.out.substr(0, probe.out.find('\n')) << ")";
  }
  const fs::path cap = dir / "cap.bin";
  const std::string script =
      "ip link add dev vcan0 type vcan && ip link set vcan0 up || exit 77\n" + Gateway() +
      " --can vcan0 --write " + cap.string() + " --duration 4 2>" + err_ +
      " &\n"
      "for i in $(seq 200); do grep -q relaying " +
      err_ + " && break; sleep 0.02; done\n" DASHVELL_SEND_CAN_FRAMES " vcan0 < " + log_.string() +
      " || exit 1\nwait $!\n";
  std::ofstream(dir / "vcan.sh") << script;
  const Shelled run = Shell("unshare -n sh " + (dir / "vcan.sh").string());
  ASSERT_EQ(run.status, 0) << run.out << ReadFile(err_);
  EXPECT_EQ(ReadFile(cap.string()), ReplayCapture()) << ReadFile(err_);
  ExpectTheLogsValues(cap);
}

}  // namespace
}  // namespace dashvell
