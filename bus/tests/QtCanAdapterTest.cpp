// The Qt SerialBus adapter on Qt's virtual CAN bus, a real QCanBusDevice over
// a local TCP connection, so that no kernel CAN support is needed: frames
// another device sends arrive with their data, lengths and order, and only
// extended data frames; a frame sent reaches the others, never when
// listen-only; a bus that vanishes is a loss, and its return opens again;
// one nobody serves is a loss too, not a connection attempt for ever.
// Addresses as a table; SocketCAN's own checks where the kernel has it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QCanBusFrame>
#include <QTest>
#include <string>
#include <vector>

#include "bus/NetworkInterface.h"
#include "bus/QtCanAdapter.h"
#include "tests/support/CanFrames.h"
#include "tests/support/NamedRows.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/TempDir.h"
#include "tests/support/VirtualCanBus.h"

namespace dashvell {
namespace {

using testing::FrameOf;

using testing::ExtendedFrame;

constexpr int kPatienceMs = 5000;

struct AddressRow : NamedRow {
  const char* address;
  CanAddress expected;
};

class CanAddresses : public ::testing::TestWithParam<AddressRow> {};

TEST_P(CanAddresses, PluginBeforeTheFirstColonElseSocketCan) {
  EXPECT_EQ(ParseCanAddress(GetParam().address), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, CanAddresses,
    ::testing::Values(AddressRow{"Bare", "can0", {"socketcan", "can0"}},
                      AddressRow{"SocketCanNamed", "socketcan:vcan1", {"socketcan", "vcan1"}},
                      AddressRow{"Peak", "peakcan:usb0", {"peakcan", "usb0"}},
                      AddressRow{"VirtualUrl",
                                 "virtualcan:tcp://127.0.0.1:35468/can0",
                                 {"virtualcan", "tcp://127.0.0.1:35468/can0"}},
                      AddressRow{"NothingAfterTheColon", "can0:", {"socketcan", "can0:"}},
                      AddressRow{"UpperCaseIsNoPlugin", "CAN:x", {"socketcan", "CAN:x"}}),
    RowName());

struct AddressTextRow : NamedRow {
  CanAddress address;
  const char* text;
};

class CanAddressTexts : public ::testing::TestWithParam<AddressTextRow> {};

// What the connection dialog writes for an interface names it again.
TEST_P(CanAddressTexts, AsTheCommandLineTakesIt) {
  EXPECT_EQ(CanAddressText(GetParam().address), GetParam().text);
  EXPECT_EQ(ParseCanAddress(CanAddressText(GetParam().address)), GetParam().address);
}

INSTANTIATE_TEST_SUITE_P(
    Table, CanAddressTexts,
    ::testing::Values(AddressTextRow{"SocketCanBare", {"socketcan", "can0"}, "can0"},
                      AddressTextRow{"OtherPlugin", {"peakcan", "usb0"}, "peakcan:usb0"},
                      AddressTextRow{"Virtual", {"virtualcan", "can1"}, "virtualcan:can1"},
                      // Bare, it would read as plugin "ab" and interface "c".
                      AddressTextRow{
                          "SocketCanWithAColon", {"socketcan", "ab:c"}, "socketcan:ab:c"}),
    RowName());

class QtCanAdapterTest : public ::testing::Test {
 protected:
  // Opens the adapter at address and waits until frames can flow.
  void Join(QtCanAdapter& adapter) {
    adapter.SetWakeUp([this] { ++wakes; });
    ASSERT_TRUE(adapter.Open().ok());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !adapter.Connecting(); }, kPatienceMs));
    // The bus takes the new device on its own turn of the event loop.
    QTest::qWait(50);
  }
  // What the adapter hands on until `count` frames came, or patience ends.
  std::vector<CanFrame> ReadUntil(QtCanAdapter& adapter, size_t count) {
    std::vector<CanFrame> got;
    (void)QTest::qWaitFor(
        [&] {
          adapter.Read(got);
          return got.size() >= count;
        },
        kPatienceMs);
    QTest::qWait(50);  // and nothing more after them
    adapter.Read(got);
    return got;
  }

  int wakes = 0;
};

TEST_F(QtCanAdapterTest, FramesOfAnotherDeviceArriveInOrderWithTheirData) {
  testing::VirtualCanBus bus;
  ASSERT_TRUE(bus.ok()) << bus.error();
  QtCanAdapter adapter(bus.Address(), false);
  Join(adapter);
  EXPECT_EQ(adapter.Kind(), BusKind::kQtCanBus);
  EXPECT_TRUE(adapter.OnEventLoop());
  EXPECT_EQ(adapter.fd(), -1);

  std::vector<CanFrame> sent;
  for (uint8_t i = 0; i < 50; ++i) {
    sent.push_back(FrameOf(0x18FEF100 | i, std::vector<uint8_t>(i % 9, i)));
    ASSERT_TRUE(bus.Send(sent.back()));
  }
  // Kinds a J1939 bus does not carry, between two of ours.
  QCanBusFrame remote = ExtendedFrame(0x18FEF100, {});
  remote.setFrameType(QCanBusFrame::RemoteRequestFrame);
  QCanBusFrame fd = ExtendedFrame(0x18FEF100, std::vector<uint8_t>(12, 0x22));
  fd.setFlexibleDataRateFormat(true);
  for (const QCanBusFrame& f : {QCanBusFrame(0x123, QByteArray("\x01\x02", 2)), remote, fd}) {
    ASSERT_TRUE(bus.Send(f));
  }
  sent.push_back(FrameOf(0x0CF00400, {0xF0, 0x7D, 0x7D, 0x80, 0x3E, 0xFF, 0xFF, 0xFF}));
  ASSERT_TRUE(bus.Send(sent.back()));

  const std::vector<CanFrame> got = ReadUntil(adapter, sent.size());
  EXPECT_EQ(got, sent);
  EXPECT_GT(wakes, 0);
  for (const CanFrame& f : got) EXPECT_GT(f.timestampUs, 0u);
}

TEST_F(QtCanAdapterTest, SendsWhereAllowedAndNeverListenOnly) {
  testing::VirtualCanBus bus;
  ASSERT_TRUE(bus.ok()) << bus.error();
  QtCanAdapter adapter(bus.Address(), false);
  Join(adapter);
  EXPECT_TRUE(adapter.Send(FrameOf(0x18EA00F9, {0xE5, 0xFE, 0x00})));
  const std::vector<QCanBusFrame> heard = bus.Received(1, kPatienceMs);
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_EQ(heard[0].frameId(), 0x18EA00F9u);
  EXPECT_TRUE(heard[0].hasExtendedFrameFormat());
  EXPECT_EQ(heard[0].payload(), QByteArray("\xE5\xFE\x00", 3));

  QtCanAdapter listener(bus.Address(), true);
  Join(listener);
  EXPECT_FALSE(listener.CanSend());
  EXPECT_FALSE(listener.Send(FrameOf(0x18EA00F9, {0xE5, 0xFE, 0x00})));
  QTest::qWait(100);
  EXPECT_TRUE(bus.Received().empty());
}

TEST_F(QtCanAdapterTest, ABusThatVanishesIsALossAndItsReturnOpensAgain) {
  testing::TempDir dir("qtcan");
  const std::string address = testing::VirtualCanAddress(testing::FreeLocalPort());
  // The bus is hosted by a helper, which takes it along when its input ends.
  auto host = [&](int& input) {
    int in[2];
    EXPECT_EQ(pipe(in), 0);
    const std::string err = (dir / "host.err").string();
    std::remove(err.c_str());
    const pid_t pid = testing::Spawn(DASHVELL_SEND_CAN_FRAMES, {address}, err, in[0]);
    close(in[0]);
    input = in[1];
    EXPECT_TRUE(testing::WaitUntil(
        [&] { return testing::ReadFile(err).find("ready") != std::string::npos; }, 5))
        << testing::ReadFile(err);
    return pid;
  };
  int input = -1;
  pid_t pid = host(input);
  QtCanAdapter adapter(address, false);
  Join(adapter);
  close(input);
  EXPECT_EQ(testing::WaitExit(pid, 5), 0);
  std::vector<CanFrame> got;
  EXPECT_TRUE(
      QTest::qWaitFor([&] { return adapter.Read(got).status == ReadStatus::kGone; }, kPatienceMs));
  adapter.Close();

  pid = host(input);
  Join(adapter);
  const std::string line = "(1.0) can0 0CF00400#01\n";
  ASSERT_EQ(write(input, line.data(), line.size()), ssize_t(line.size()));
  EXPECT_EQ(ReadUntil(adapter, 1), (std::vector<CanFrame>{FrameOf(0x0CF00400, {0x01})}));
  close(input);
  EXPECT_EQ(testing::WaitExit(pid, 5), 0);
}

TEST_F(QtCanAdapterTest, ABusNobodyServesIsALossNotAConnectionForEver) {
  // This process hosts a bus of its own, so it cannot host another: the
  // adapter's connection to a port nobody serves is refused, which Qt's
  // virtual bus never reports.
  testing::VirtualCanBus hosted;
  ASSERT_TRUE(hosted.ok()) << hosted.error();
  QtCanAdapter adapter(testing::VirtualCanAddress(testing::FreeLocalPort()), false);
  adapter.SetWakeUp([this] { ++wakes; });
  ASSERT_TRUE(adapter.Open().ok());
  std::vector<CanFrame> got;
  EXPECT_TRUE(QTest::qWaitFor(
      [&] { return wakes > 0 && adapter.Read(got).status == ReadStatus::kGone; }, 2 * kPatienceMs));
  EXPECT_FALSE(adapter.Connecting());
}

TEST_F(QtCanAdapterTest, AnUnknownPluginCanNeverBeOpened) {
  QtCanAdapter adapter("nosuchplugin:can0", false);
  const OpenResult opened = adapter.Open();
  EXPECT_EQ(opened.status, OpenStatus::kNever);
  EXPECT_NE(opened.error.find("no CAN plugin \"nosuchplugin\""), std::string::npos) << opened.error;
  EXPECT_NE(opened.error.find("virtualcan"), std::string::npos) << "names those there are";
}

TEST(NetworkInterfaces, LoopbackIsUpAndAMadeUpNameMissing) {
  EXPECT_EQ(InterfaceStateOf("lo"), InterfaceState::kUp);
  EXPECT_EQ(InterfaceStateOf("dvnosuch0"), InterfaceState::kMissing);
  EXPECT_EQ(InterfaceStateOf(std::string(40, 'x')), InterfaceState::kMissing);
}

TEST(SocketCan, AMissingInterfaceIsSaidInWordsAUserCanActOn) {
  if (const std::optional<std::string> why = SocketCanUnavailable()) {
    GTEST_SKIP() << "this kernel has no SocketCAN (" << *why
                 << "); the bridge's vcan0 case runs where it has";
  }
  QtCanAdapter adapter("dvnosuch0", false);
  const OpenResult opened = adapter.Open();
  EXPECT_EQ(opened.status, OpenStatus::kFailed);
  EXPECT_NE(opened.error.find("there is no such network interface"), std::string::npos)
      << opened.error;
}

TEST(SocketCan, WithoutKernelSupportTheOpenSaysSo) {
  const std::optional<std::string> why = SocketCanUnavailable();
  if (!why) GTEST_SKIP() << "this kernel has SocketCAN";
  QtCanAdapter adapter("can0", false);
  const OpenResult opened = adapter.Open();
  EXPECT_EQ(opened.status, OpenStatus::kFailed);
  EXPECT_NE(opened.error.find("cannot use CAN interface can0: " + *why), std::string::npos)
      << opened.error;
}

}  // namespace
}  // namespace dashvell
