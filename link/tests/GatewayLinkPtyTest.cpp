// The link end to end over a real pseudo-terminal linked as ports/COM1: the
// port opens, the gateway end reads the two start commands, and a record it
// writes is decoded into the vehicle state.
#include <gtest/gtest.h>

#include <QTest>
#include <string>

#include "core/GatewayRecord.h"
#include "core/ReceiveStream.h"
#include "link/GatewayLink.h"
#include "link/tests/LinkFakes.h"
#include "platform/clocks/MillisecondCounter.h"
#include "platform/serial/SerialControl.h"
#include "tests/support/PtyPair.h"
#include "tests/support/TempDataDirectory.h"

namespace dashvell {
namespace {

constexpr int kPatienceMs = 5000;

class GatewayLinkOverPty : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(gateway_.ok()) << gateway_.error(); }

  std::string ReadAtGateway(std::size_t n) {
    std::string got;
    (void)QTest::qWaitFor(
        [&] {
          got += gateway_.ReadAvailable();
          return got.size() >= n;
        },
        kPatienceMs);
    return got;
  }

  testing::TempDataDirectory dir_{"link-pty"};
  testing::PtyPair gateway_{dir_ / "ports" / "COM1"};
};

TEST_F(GatewayLinkOverPty, OpensSendsTheStartCommandsAndDecodesARecord) {
  VehicleState state;
  state.portName = "COM1";
  SerialControl control;
  CMSComm comm;
  comm.Attach(&control);
  GatewayCommands commands(state, comm, SystemMillisecondCounter());
  ReceiveStream stream(state);
  ReceiveStreamSink sink(stream);
  testing::RecordingLinkWindow window;
  GatewayLink link(state, comm, commands, window, sink);
  control.SetEventSink([&](DispId id) {
    if (id == CMSComm::kNotifyEvent) link.OnSerialEvent();
  });

  link.OpenGatewayPort();
  ASSERT_EQ(state.portOpen, 1);
  EXPECT_EQ(ReadAtGateway(15), "AT ST1\r\nAT EH\r\n");

  // EEC1 from the engine: SPN 190 engine speed, 0.125 rpm/bit, bytes 4 and 5.
  // 12000 x 0.125 = 1500 rpm.
  const GatewayRecord record =
      EncodeGatewayRecord(J1939Id(3, 61444, 0), {0xFF, 0xFF, 0xFF, 0xE0, 0x2E, 0xFF, 0xFF, 0xFF});
  ASSERT_TRUE(gateway_.Write(record));

  EXPECT_TRUE(QTest::qWaitFor([&] { return state.frameSeen == 1; }, kPatienceMs));
  EXPECT_FLOAT_EQ(state.engineSpeedKrpm, 1.5f);
  EXPECT_FALSE(window.calls.empty());
  EXPECT_EQ(window.calls.back(), "push");
}

}  // namespace
}  // namespace dashvell
