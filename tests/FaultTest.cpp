// Faults of the link, end to end: a gateway that vanishes in the middle of a
// record, line noise at full line rate, and ports that cannot be opened. Each
// case checks what the operator sees and what the program keeps.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QLineEdit>
#include <QTest>
#include <cstdlib>
#include <cstring>

#include "settings/SettingsFile.h"
#include "tests/E2eHarness.h"
#include "tests/support/NobodyRerun.h"
#include "tests/support/PtyPair.h"

namespace dashvell::e2e {
namespace {

TEST(Faults, GatewayVanishesMidRecordAndReturns) {
  Rig rig;
  // The drive's own bytes, for the gateway that dies half-way through one.
  const fs::path capture = rig.dir() / "cruise.bin";
  ASSERT_EQ(WaitExit(Spawn(
                With({GatewayProgram(), "--write", capture.string(), "--duration", "1"}, kCruise),
                rig.dir() / "capture.txt")),
            0);
  const std::string records = ReadFile(capture);
  ASSERT_GE(records.size(), 50u * 20 + 11);

  auto gateway = rig.MakeGateway(kCruise);
  ASSERT_TRUE(gateway->Start()) << gateway->Stderr();
  CDashDlg& dlg = rig.OpenWindow();
  ASSERT_TRUE(QTest::qWaitFor([&] { return dlg.state().tripMiles > 0; }, 5000))
      << gateway->Stderr();
  gateway->Stop(true);  // killed without a word; its link is left dangling

  // A terminal the test drives itself, linked where the gateway's was, for
  // byte-exact cuts the gateway program cannot make.
  testing::PtyPair pty(rig.portLink());
  ASSERT_TRUE(pty.ok()) << pty.error();
  std::string received;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        received += pty.ReadAvailable();
        return received.find("AT ST1") != std::string::npos;
      },
      6000))
      << "the program never asked the new device for its stream";
  // Whole records and then the first 11 bytes of the next one.
  ASSERT_TRUE(pty.Write(records.substr(0, 50 * 20 + 11)));
  ASSERT_TRUE(QTest::qWaitFor([&] { return rig.Display(1021) > 0; }, 3000));
  const float tripBefore = dlg.state().tripMiles;
  ASSERT_GT(tripBefore, 0.0f);
  pty.Vanish();

  const auto gone = Clock::now();
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return rig.Display(1021) == 0 && rig.Display(1018) == 0; }, 4000));
  const double cleared = SecondsSince(gone);
  std::printf("values cleared %.2f s after the device vanished mid-record\n", cleared);
  EXPECT_LT(cleared, 2.3);  // the watchdog's one to two seconds and a refresh pass
  EXPECT_TRUE(rig.boxes().empty()) << rig.boxes().front();

  ASSERT_TRUE(gateway->Start()) << gateway->Stderr();
  EXPECT_TRUE(QTest::qWaitFor([&] { return rig.Display(1021) > 0; }, 8000)) << gateway->Stderr();
  EXPECT_NEAR(rig.Display(1021), 1460, 1);
  EXPECT_GE(dlg.state().tripMiles, tripBefore);
  EXPECT_TRUE(QTest::qWaitFor([&] { return dlg.state().tripMiles > tripBefore; }, 3000));
  EXPECT_GE(rig.Odometer(1019), double(tripBefore));
  EXPECT_TRUE(rig.boxes().empty()) << rig.boxes().front();
}

double NoiseSeconds() {
  const char* s = std::getenv("DASHVELL_E2E_NOISE_SECONDS");
  return s && std::atof(s) > 0 ? std::atof(s) : 12;
}

TEST(Faults, NoiseBetweenRecordsAtLineRate) {
  Rig rig;
  // 288 records of 20 bytes and 20 bytes of noise after each: 11520 bytes a
  // second, all that 115200 baud carries.
  auto gateway = rig.MakeGateway(With(kCruise, {"--rate", "288", "--noise", "20"}));
  ASSERT_TRUE(gateway->Start()) << gateway->Stderr();
  CDashDlg& dlg = rig.OpenWindow();
  ASSERT_TRUE(QTest::qWaitFor([&] { return rig.Display(1021) > 0; }, 4000)) << gateway->Stderr();
  QTest::qWait(2000);  // let the allocator and the caches settle
  const long rssBefore = ResidentKb();

  const double seconds = NoiseSeconds();
  int lostPasses = 0;
  int samples = 0;
  int onValue = 0;
  const auto start = Clock::now();
  double nextSample = 0;
  (void)QTest::qWaitFor(
      [&] {
        const double t = SecondsSince(start);
        if (t >= nextSample) {
          nextSample += 0.5;
          ++samples;
          if (dlg.state().linkLost != 0) ++lostPasses;
          if (std::abs(rig.Display(1021) - 1460) < 1) ++onValue;
        }
        return t >= seconds;
      },
      int(1000 * (seconds + 1)));
  const long rssAfter = ResidentKb();
  gateway->Stop();
  const long sent = gateway->RecordsSent();
  const uint64_t decoded = dlg.dispatch().FramesDecoded();

  std::printf(
      "noise for %.0f s: %ld records sent, %llu windows decoded, %lld false windows "
      "(%.3f per record); resident memory %ld kB -> %ld kB\n",
      seconds, sent, static_cast<unsigned long long>(decoded),
      static_cast<long long>(decoded) - sent,
      sent > 0 ? (double(decoded) - double(sent)) / double(sent) : 0.0, rssBefore, rssAfter);
  ::testing::Test::RecordProperty("records_sent", std::to_string(sent));
  ::testing::Test::RecordProperty("windows_decoded", std::to_string(decoded));

  // Kept up: the link never counted as silent and the values stayed put.
  EXPECT_EQ(lostPasses, 0);
  EXPECT_GE(onValue, samples - 1) << samples;
  ASSERT_GT(sent, 0);
  EXPECT_GE(double(decoded), 0.95 * double(sent));
  // Flat memory: a margin for the allocator, far below what a leak per
  // record or per noise byte would add over thousands of them.
  EXPECT_LT(rssAfter - rssBefore, 4096) << rssBefore << " -> " << rssAfter;
  EXPECT_TRUE(rig.boxes().empty()) << rig.boxes().front();
}

TEST(Faults, MissingPortShowsOneBoxAndConnectRetries) {
  // Without a link in ports/ a port means /dev/ttyS<n-1>, which this machine
  // has for the low numbers; COM30 has neither.
  if (fs::exists("/dev/ttyS29")) GTEST_SKIP() << "/dev/ttyS29 exists here";
  Rig rig;
  {
    VehicleState chosen{};
    chosen.portName = "COM30";
    CSettingsFile().SaveSettings(chosen);
  }
  CDashDlg& dlg = rig.OpenWindow();
  ASSERT_EQ(rig.boxes().size(), 1u);
  EXPECT_NE(rig.boxes()[0].find("Cannot open COM30"), std::string::npos) << rig.boxes()[0];
  EXPECT_NE(rig.boxes()[0].find("does not exist"), std::string::npos) << rig.boxes()[0];
  EXPECT_EQ(dlg.state().portOpen, 0);
  EXPECT_TRUE(rig.Enabled(1042));

  // The program runs on: the passes push the port name and clock, quietly.
  auto* portBox = qobject_cast<QLineEdit*>(dlg.item(1025));
  EXPECT_TRUE(QTest::qWaitFor(
      [&] { return portBox->text() == "COM30" && !dlg.clockText().empty(); }, 2000));
  QTest::qWait(2200);
  EXPECT_EQ(rig.boxes().size(), 1u);

  rig.Click(1042);
  EXPECT_EQ(rig.boxes().size(), 2u);
  EXPECT_TRUE(rig.Enabled(1042));

  // Once the gateway is there, Connect gets through.
  auto gateway = std::make_unique<Gateway>(rig.portLink(30), rig.dir(), kCruise);
  ASSERT_TRUE(gateway->Start()) << gateway->Stderr();
  rig.Click(1042);
  EXPECT_EQ(rig.boxes().size(), 2u);
  EXPECT_EQ(dlg.state().portOpen, 1);
  EXPECT_TRUE(QTest::qWaitFor([&] { return rig.Display(1021) > 0; }, 4000));
}

// Root opens any device whatever its mode, so as root the case runs again as
// nobody, with its own copy of the gateway program.
TEST(Faults, PortWithoutPermissionShowsOneBoxAndConnectRetries) {
  if (geteuid() == 0) {
    const testing::NobodyRerun run = testing::RerunThisCaseAsNobody({GatewayProgram()});
    if (!run.cannot.empty()) GTEST_SKIP() << run.cannot;
    EXPECT_EQ(run.status, 0) << "the case failed when run as nobody (see its output above)";
    return;
  }
  Rig rig;
  auto gateway = rig.MakeGateway(kCruise);
  ASSERT_TRUE(gateway->Start()) << gateway->Stderr();
  const fs::path device = fs::read_symlink(rig.portLink());
  ASSERT_EQ(chmod(device.c_str(), 0), 0) << std::strerror(errno);
  if (const int fd = open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK); fd >= 0) {
    close(fd);
    GTEST_SKIP() << "this user (uid " << geteuid()
                 << ") opens a device whatever its mode; the case needs one who cannot";
  }

  CDashDlg& dlg = rig.OpenWindow();
  ASSERT_EQ(rig.boxes().size(), 1u);
  EXPECT_NE(rig.boxes()[0].find("permission"), std::string::npos) << rig.boxes()[0];
  EXPECT_EQ(dlg.state().portOpen, 0);
  QTest::qWait(2200);
  EXPECT_EQ(rig.boxes().size(), 1u);

  rig.Click(1042);
  EXPECT_EQ(rig.boxes().size(), 2u);

  ASSERT_EQ(chmod(device.c_str(), 0600), 0) << std::strerror(errno);
  rig.Click(1042);
  EXPECT_EQ(rig.boxes().size(), 2u);
  EXPECT_EQ(dlg.state().portOpen, 1);
  EXPECT_TRUE(QTest::qWaitFor([&] { return rig.Display(1021) > 0; }, 4000));
}

}  // namespace
}  // namespace dashvell::e2e
