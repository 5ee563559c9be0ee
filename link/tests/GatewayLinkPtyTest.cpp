// The link end to end over a real pseudo-terminal linked as ports/COM1: the
// port opens, the gateway end reads the two start commands, and a record it
// writes is decoded into the vehicle state; what a gateway already streaming
// sends while the port is being configured is thrown away.
#include <gtest/gtest.h>

#include <QTest>
#include <algorithm>
#include <string>
#include <vector>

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

  // The serial control's notifications reach the link as the window passes
  // them on.
  static void NotifyLink(SerialControl& control, GatewayLink& link) {
    control.SetEventSink([&link](DispId id) {
      if (id == CMSComm::kNotifyEvent) link.OnSerialEvent();
    });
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
  FrameDispatch dispatch(state);
  ReceiveStream stream(state, dispatch);
  ReceiveStreamSink sink(stream);
  testing::RecordingLinkWindow window;
  GatewayLink link(state, comm, commands, window, sink);
  NotifyLink(control, link);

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

// Passes every operation on to the real serial control, and has the gateway
// write a few bytes right after each put of the port's opening and
// configuration, up to the read that throws away what came before it.
class GatewayTalksDuringSetUp : public Control {
 public:
  GatewayTalksDuringSetUp(Control& control, testing::PtyPair& gateway)
      : control_(control), gateway_(gateway) {}
  void PutProperty(DispId id, const Variant& value) override {
    control_.PutProperty(id, value);
    if (thrownAway_ || id == CMSComm::kTransmitData) return;
    const std::string stale = "stale " + std::to_string(id) + "\r\n";
    if (!gateway_.Write(stale)) ADD_FAILURE() << "the gateway could not write";
    written += stale;
  }
  Variant GetProperty(DispId id) override {
    if (id == CMSComm::kReceivedData) thrownAway_ = true;
    return control_.GetProperty(id);
  }
  std::string written;

 private:
  Control& control_;
  testing::PtyPair& gateway_;
  bool thrownAway_ = false;
};

TEST_F(GatewayLinkOverPty, BytesSentWhileThePortIsConfiguredAreThrownAway) {
  VehicleState state;
  state.portName = "COM1";
  SerialControl control;
  GatewayTalksDuringSetUp hooked(control, gateway_);
  CMSComm comm;
  comm.Attach(&hooked);
  GatewayCommands commands(state, comm, SystemMillisecondCounter());
  testing::RecordingSink sink;
  testing::RecordingLinkWindow window;
  GatewayLink link(state, comm, commands, window, sink);
  NotifyLink(control, link);

  link.OpenGatewayPort();
  ASSERT_EQ(state.portOpen, 1);
  // Port number, open, line settings, format, threshold, read length.
  EXPECT_EQ(std::count(hooked.written.begin(), hooked.written.end(), '\n'), 6) << hooked.written;

  // What follows comes through whole and in order, in whatever pieces.
  std::string fresh;
  for (int i = 0; i < 4; ++i) {
    const GatewayRecord record = EncodeGatewayRecord(
        J1939Id(3, 61444, 0), {0xFF, 0xFF, 0xFF, uint8_t(i), 0x2E, 0xFF, 0xFF, 0xFF});
    fresh.append(record.begin(), record.end());
    ASSERT_TRUE(gateway_.Write(record));
    QTest::qWait(5);
  }
  ASSERT_TRUE(QTest::qWaitFor([&] { return sink.received.size() >= fresh.size(); }, kPatienceMs));
  QTest::qWait(50);
  EXPECT_EQ(std::string(sink.received.begin(), sink.received.end()), fresh);
}

}  // namespace
}  // namespace dashvell
