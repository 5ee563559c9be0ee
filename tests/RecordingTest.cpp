// --record end to end: every frame from the source, in order, in a candump
// -L log, with the source's time stamps where it gave them, on the disk at
// least once a second and whole when the window closes; a log that cannot
// be written is one message and the panel goes on; a virtual bus named by a
// URL is logged as its channel. And the program itself
// (dashvell --slcan DEVICE --record rec.log) against an slcan adapter that
// streams a drive at 4,000 frames a second: every frame recorded, in order,
// and the file whole after a SIGTERM.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QTest>
#include <fstream>
#include <sstream>

#include "bus/CandumpLines.h"
#include "dash/ResourceIds.h"
#include "tests/E2eHarness.h"
#include "tests/support/CanFrames.h"
#include "tests/support/FakeSlcanAdapter.h"
#include "tests/support/NobodyRerun.h"
#include "tests/support/VirtualCanBus.h"
#include "tools/gateway/FrameSource.h"

namespace dashvell::e2e {
namespace {

using testing::FrameOf;

// A frame with the time stamp a candump -L line carries.
CanFrame Stamped(CanFrame f, uint64_t micros) {
  f.timestampUs = micros;
  return f;
}

// EEC1 at 1500 rpm (SPN 190, 0.125 rpm a bit: 12000 = 0x2EE0) and CCVS at
// 80 km/h (SPN 84, 1/256 km/h a bit: 0x5000), as a truck sends them.
CanFrame Eec1(uint64_t micros) {
  return Stamped(FrameOf(0x0CF00400, {0xF0, 0x7D, 0x7D, 0xE0, 0x2E, 0xFF, 0xFF, 0xFF}), micros);
}
CanFrame Ccvs(uint64_t micros) {
  return Stamped(FrameOf(0x18FEF100, {0xFF, 0x00, 0x50}), micros);
}

// The log's lines, each with its line end.
std::string LogOf(const std::vector<CanFrame>& frames, std::string_view iface) {
  std::string log;
  for (const CanFrame& f : frames) {
    AppendCandumpLine(log, f, iface);
    log += '\n';
  }
  return log;
}

// The 29-bit frames of a candump -L log, in order; a line that is no such
// frame fails the case.
std::vector<CanFrame> FramesOf(const std::string& log, std::string_view iface) {
  std::vector<CanFrame> frames;
  std::istringstream in(log);
  std::string line;
  while (std::getline(in, line)) {
    const CandumpLine l = ParseCandumpLine(line);
    EXPECT_EQ(l.kind, CandumpLine::Kind::kFrame) << line;
    EXPECT_TRUE(l.stamped) << line;
    EXPECT_NE(line.find(std::string(") ") + std::string(iface) + " "), std::string::npos) << line;
    frames.push_back(l.frame);
  }
  return frames;
}

// What a recording keeps of a frame besides its time: identifier, length
// and data, in order.
struct Content {
  uint32_t id;
  uint8_t length;
  std::array<uint8_t, 8> data;
  bool operator==(const Content&) const = default;
};
std::vector<Content> ContentOf(const std::vector<CanFrame>& frames) {
  std::vector<Content> c;
  for (const CanFrame& f : frames) c.push_back({f.id, f.length, f.data});
  return c;
}

TEST(Recording, FramesWithTheSourcesStampsOnDiskEverySecondAndWholeAtTheClose) {
  Rig rig;
  // A candump -L stream through a named pipe, as candump -L can0 | gives it.
  const fs::path pipe = rig.dir() / "candump.pipe";
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  const fs::path rec = rig.dir() / "rec.log";
  CDashDlg& dlg = rig.OpenWindow(SourceLine({"--candump", pipe, "--record", rec}));
  const int feed = open(pipe.c_str(), O_WRONLY | O_CLOEXEC);
  ASSERT_GE(feed, 0) << "the dashboard opened the pipe for reading";
  const CandumpRecorder* recorder = dlg.dashboard().recorder();
  ASSERT_NE(recorder, nullptr);

  // Stamps a microsecond apart, out of order once: they are the source's,
  // kept as they came.
  std::vector<CanFrame> sent;
  for (uint64_t i = 0; i < 40; ++i)
    sent.push_back(i % 2 ? Ccvs(1700000000'000001 + i) : Eec1(1700000000'000001 + i));
  std::swap(sent[10], sent[11]);
  auto write = [&](size_t from, size_t to) {
    const std::string lines =
        LogOf({sent.begin() + long(from), sent.begin() + long(to)}, "can0") +
        "(1700000000.500000) can0 7E8#0102\n";  // an 11-bit frame: no J1939 frame
    return ::write(feed, lines.data(), lines.size()) == ssize_t(lines.size());
  };
  ASSERT_TRUE(write(0, 20));
  ASSERT_TRUE(QTest::qWaitFor([&] { return recorder->Frames() == 20; }, 3000));
  // On the disk within a second, without the window closing.
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        return ReadFile(rec) == LogOf({sent.begin(), sent.begin() + 20}, "can0");
      },
      1500))
      << ReadFile(rec);
  ASSERT_TRUE(write(20, 40));
  ASSERT_TRUE(QTest::qWaitFor([&] { return recorder->Frames() == 40; }, 3000));
  EXPECT_NEAR(rig.Display(kIdcRpmReadout), 1500, 1);
  // Just flushed, so the rest waits in memory: the close writes it.
  const bool waiting = fs::file_size(rec) < recorder->Bytes();
  rig.CloseWindow();
  close(feed);
  EXPECT_TRUE(waiting) << "the last frames were on the disk before the close";
  EXPECT_EQ(ReadFile(rec), LogOf(sent, "can0"));
  EXPECT_TRUE(rig.boxes().empty()) << rig.boxes().front();
}

TEST(Recording, AFileThatCannotBeWrittenIsOneMessageAndThePanelGoesOn) {
  Rig rig;
  const fs::path log = rig.dir() / "truck.log";
  std::ofstream(log) << LogOf({Eec1(1700000000'000000), Ccvs(1700000000'010000)}, "can0");
  const fs::path rec = rig.dir() / "no such folder" / "rec.log";
  rig.OpenWindow(SourceLine({"--candump", log, "--record", rec}));
  EXPECT_TRUE(QTest::qWaitFor([&] { return rig.Display(kIdcRpmReadout) > 0; }, 3000));
  EXPECT_NEAR(rig.Display(kIdcRpmReadout), 1500, 1);
  ASSERT_EQ(rig.boxes().size(), 1u);
  EXPECT_NE(rig.boxes()[0].find("cannot record to " + rec.string()), std::string::npos)
      << rig.boxes()[0];
  EXPECT_FALSE(fs::exists(rec));
}

TEST(Recording, AVirtualBusNamedByItsUrlIsLoggedAsItsChannel) {
  Rig rig;
  testing::VirtualCanBus bus;
  ASSERT_TRUE(bus.ok()) << bus.error();
  const fs::path rec = rig.dir() / "rec.log";
  CDashDlg& dlg = rig.OpenWindow(SourceLine({"--can", bus.Address(), "--record", rec}));
  // Sent until the dashboard, which joins the bus on the bus's own turn,
  // has one.
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return bus.Send(Eec1(0)) && dlg.dashboard().recorder()->Frames() > 0; }, 5000));
  rig.CloseWindow();
  // "(seconds.micros) can0 0CF00400#F07D7DE02EFFFFFF", stamped on arrival.
  const std::string log = ReadFile(rec);
  const std::string first = log.substr(0, log.find('\n'));
  EXPECT_EQ(first.substr(first.find(')')), ") can0 0CF00400#F07D7DE02EFFFFFF") << log;
}

TEST(RecordingProgram, EveryFrameOfADriveAt4000FramesASecondOverSlcanAndWholeAfterSigterm) {
  Rig rig;
  // The log: five seconds of the simulated drive's mix at 4,000 frames a
  // second, a frame every 250 us, as a loaded 500 kbit/s bus carries it.
  constexpr double kRate = 4000;
  constexpr size_t kFrames = 20000;
  ScenarioOptions drive;
  drive.recordsPerSecond = kRate;
  std::vector<CanFrame> log;
  MakeScenarioSource(drive)->Collect(double(kFrames - 1) / kRate, log);
  ASSERT_EQ(log.size(), kFrames);
  for (size_t i = 0; i < log.size(); ++i) log[i].timestampUs = 1700000000'000000 + i * 250;
  std::ofstream(rig.dir() / "drive.log") << LogOf(log, "can0");

  const fs::path device = rig.dir() / "ttyACM0";
  testing::FakeSlcanAdapter adapter(device, kJ1939Bitrate);
  ASSERT_TRUE(adapter.ok()) << adapter.error();
  adapter.Stream(log, kRate, false);
  const fs::path rec = rig.dir() / "rec.log";
  const pid_t dashboard =
      Spawn({ProgramIn(rig.dir()), "--slcan", device, "--record", rec}, rig.dir() / "dashvell.txt");
  ASSERT_GT(dashboard, 0);
  const bool all = QTest::qWaitFor([&] { return adapter.FramesWritten() == kFrames; }, 15000);
  // Read by now: the recording holds them, up to a second of them only in
  // memory, when the SIGTERM comes.
  QTest::qWait(300);
  int status = 0;
  const bool ended = Terminate(dashboard, status);
  ASSERT_TRUE(all) << adapter.FramesWritten() << " frames written; "
                   << ReadFile(rig.dir() / "dashvell.txt");
  ASSERT_TRUE(ended) << "the dashboard did not end on SIGTERM";
  // It finished the file, then died of the signal it was sent.
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;

  const std::vector<CanFrame> recorded = FramesOf(ReadFile(rec), "slcan0");
  EXPECT_EQ(recorded.size(), kFrames);
  EXPECT_TRUE(ContentOf(recorded) == ContentOf(log)) << "not every frame, or not in order";
  // slcan stamps nothing on the system's clock: the time of reception, in order.
  for (size_t i = 1; i < recorded.size(); ++i) {
    ASSERT_LE(recorded[i - 1].timestampUs, recorded[i].timestampUs) << i;
  }
  std::vector<std::string> lines;
  for (const testing::FakeSlcanAdapter::Heard& h : adapter.Lines()) lines.push_back(h.line);
  EXPECT_EQ(lines, (std::vector<std::string>{"C", "S5", "L"})) << "listen-only, found at 250k";
}

}  // namespace
}  // namespace dashvell::e2e
