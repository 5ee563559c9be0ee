// The whole frame loop of a bridge over a Qt SerialBus device (bus, bridge,
// gateway session, records) on Qt's virtual CAN bus, which needs no kernel
// CAN support: only extended data frames become records, byte for byte;
// "AT EH" goes on the bus as a J1939 request and the answer comes back; a
// bus that vanishes ends a capture.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QCanBusFrame>
#include <QTest>
#include <memory>
#include <sstream>
#include <vector>

#include "bus/QtCanAdapter.h"
#include "core/GatewayRecord.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/TempDir.h"
#include "tests/support/VirtualCanBus.h"
#include "tools/gateway/Bridge.h"
#include "tools/gateway/GatewaySession.h"

namespace dashvell {
namespace {

using testing::ExtendedFrame;

constexpr int kPatienceMs = 5000;

std::vector<uint8_t> RecordsOf(std::initializer_list<QCanBusFrame> frames) {
  GatewayRecordWriter writer;
  std::vector<uint8_t> bytes;
  for (const QCanBusFrame& f : frames) {
    std::array<uint8_t, 8> data = NotAvailableData();
    const QByteArray payload = f.payload();
    std::copy(payload.begin(), payload.end(), data.begin());
    const GatewayRecord r = writer.Encode(f.frameId(), data);
    bytes.insert(bytes.end(), r.begin(), r.end());
  }
  return bytes;
}

class QtCanBridge : public ::testing::Test {
 protected:
  // The bridge joins the bus at address and streams, as after "AT ST1".
  void Join(const std::string& address, Bridge::OnLoss onLoss = Bridge::OnLoss::kEnd) {
    auto bridge =
        std::make_unique<Bridge>(std::make_unique<QtCanAdapter>(address, false), onLoss, report_);
    bridge_ = bridge.get();
    session_ = std::make_unique<GatewaySession>(std::move(bridge));
    ASSERT_TRUE(bridge_->Start(0)) << report_.str();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !bridge_->adapter().Connecting(); }, kPatienceMs));
    // The bus takes the new device on its own turn of the event loop.
    QTest::qWait(50);
    Command("AT ST1\r\n");
  }
  void Command(const std::string& line) {
    for (char c : line) session_->Receive(uint8_t(c), 0);
  }
  // What the gateway writes once the bus has been quiet for 200 ms.
  std::vector<uint8_t> Relay() {
    while (QTest::qWaitFor([&] { return bridge_->Woken(); }, 200)) bridge_->OnReady(0.1);
    session_->Tick(0.2);
    return session_->TakeOutput();
  }

  std::ostringstream report_;
  Bridge* bridge_ = nullptr;
  std::unique_ptr<GatewaySession> session_;
};

TEST_F(QtCanBridge, ExtendedDataFramesBecomeRecordsExactly) {
  testing::VirtualCanBus bus;
  ASSERT_TRUE(bus.ok()) << bus.error();
  Join(bus.Address());
  const QCanBusFrame eec1 =
      ExtendedFrame(0x0CF00400, {0xF0, 0x7D, 0x7D, 0x80, 0x3E, 0xFF, 0xFF, 0xFF});
  const QCanBusFrame et1 = ExtendedFrame(0x18FEEE00, {0x82});
  QCanBusFrame standard(0x123, QByteArray("\x01\x02\x03", 3));
  QCanBusFrame remote = ExtendedFrame(0x18FEF100, {});
  remote.setFrameType(QCanBusFrame::RemoteRequestFrame);
  QCanBusFrame error(QCanBusFrame::ErrorFrame);
  error.setError(QCanBusFrame::BusOffError);
  QCanBusFrame fd = ExtendedFrame(0x18FEF100, std::vector<uint8_t>(12, 0x22));
  fd.setFlexibleDataRateFormat(true);
  for (const QCanBusFrame& f : {eec1, standard, remote, error, fd, et1}) ASSERT_TRUE(bus.Send(f));

  EXPECT_EQ(Relay(), RecordsOf({eec1, et1}));
  EXPECT_EQ(bridge_->FramesRead(), 2u);
}

TEST_F(QtCanBridge, EngineHoursRequestGoesOnTheBusAndTheAnswerComesBack) {
  testing::VirtualCanBus bus;
  ASSERT_TRUE(bus.ok()) << bus.error();
  Join(bus.Address());
  Command("AT EH\r\n");
  const std::vector<QCanBusFrame> asked = bus.Received(1, kPatienceMs);
  ASSERT_EQ(asked.size(), 1u);
  // J1939 request (PGN 59904, priority 6) from the service tool (249) to the
  // engine (0) for HOURS, PGN 65253 = 0x00FEE5, least significant byte first.
  EXPECT_EQ(asked[0].frameId(), 0x18EA00F9u);
  EXPECT_TRUE(asked[0].hasExtendedFrameFormat());
  EXPECT_EQ(asked[0].payload(), QByteArray("\xE5\xFE\x00", 3));

  // The engine's HOURS answer: 1000 h (raw 20000 in 0.05 h steps).
  const QCanBusFrame hours = ExtendedFrame(0x18FEE500, {0x20, 0x4E, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF});
  ASSERT_TRUE(bus.Send(hours));
  EXPECT_EQ(Relay(), RecordsOf({hours}));

  Command("AT RV\r\n");
  EXPECT_EQ(Relay(), std::vector<uint8_t>{}) << "no voltage input, no answer";
}

TEST_F(QtCanBridge, TheBusVanishingEndsACapture) {
  // The bus is hosted by a helper program this time, so that it can go.
  testing::TempDir dir("qtcan-bridge");
  const std::string address = testing::VirtualCanAddress(testing::FreeLocalPort());
  int in[2];
  ASSERT_EQ(pipe(in), 0);
  const std::string err = (dir / "host.err").string();
  const pid_t host = testing::Spawn(DASHVELL_SEND_CAN_FRAMES, {address}, err, in[0]);
  close(in[0]);
  ASSERT_TRUE(testing::WaitUntil(
      [&] { return testing::ReadFile(err).find("ready") != std::string::npos; }, 5))
      << testing::ReadFile(err);
  Join(address);
  const std::string line = "(1.0) can0 0CF00400#01\n";
  ASSERT_EQ(write(in[1], line.data(), line.size()), ssize_t(line.size()));
  close(in[1]);
  EXPECT_EQ(testing::WaitExit(host, 5), 0) << testing::ReadFile(err);

  EXPECT_EQ(Relay().size(), 20u);
  session_->Tick(0.3);
  EXPECT_TRUE(session_->SourceEnded());
  EXPECT_NE(report_.str().find("went away"), std::string::npos) << report_.str();
}

}  // namespace
}  // namespace dashvell
