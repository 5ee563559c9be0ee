// SocketCAN: what one read of a CAN_RAW socket means, and the whole frame
// loop (socket, bridge, gateway session, records) on a socket pair that
// carries struct can_frame datagrams, since this machine's kernel may have
// no CAN support at all.
#include <gtest/gtest.h>
#include <linux/can/error.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <sstream>
#include <vector>

#include "core/GatewayRecord.h"
#include "tests/support/NamedRows.h"
#include "tools/gateway/Bridge.h"
#include "tools/gateway/CanSocketFrames.h"
#include "tools/gateway/GatewaySession.h"
#include "tools/gateway/SocketCanAdapter.h"

namespace dashvell {
namespace {

using Kind = SocketFrame::Kind;

// The flags go into can_id as the caller passes them; zero-initialising the struct makes the bytes
// past len and any padding zero, so BytesOf gives the same bytes each time.
can_frame Raw(canid_t id, std::vector<uint8_t> data) {
  can_frame f{};
  f.can_id = id;
  f.len = uint8_t(data.size());
  std::copy(data.begin(), data.end(), f.data);
  return f;
}

// The whole struct, as one read of a CAN_RAW socket returns a classic frame: sizeof(can_frame)
// bytes, which is CAN_MTU.
std::vector<uint8_t> BytesOf(const can_frame& f) {
  const auto* p = reinterpret_cast<const uint8_t*>(&f);
  return {p, p + sizeof f};
}

struct DatagramRow : NamedRow {
  std::vector<uint8_t> bytes;
  Kind kind;
  uint32_t id = 0;
  // All 0xFF by default; rows that are not frames never compare it.
  std::array<uint8_t, 8> data{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
};

class SocketDatagrams : public ::testing::TestWithParam<DatagramRow> {};

TEST_P(SocketDatagrams, Read) {
  const DatagramRow& row = GetParam();
  const SocketFrame f = FromSocketBytes(row.bytes);
  EXPECT_EQ(f.kind, row.kind);
  // Skipped and malformed reads carry no frame to compare.
  if (row.kind != Kind::kFrame) return;
  EXPECT_EQ(f.frame.id, row.id);
  EXPECT_EQ(f.frame.data, row.data);
}

// ShortPaddedWithFF shows the padding: len 2 with bytes 0x82, 0x00 reads as those two then six
// 0xFF. A CANFD_MTU-sized read is skipped; 10 bytes, matching neither size, is malformed.
INSTANTIATE_TEST_SUITE_P(
    Table, SocketDatagrams,
    ::testing::Values(
        DatagramRow{"Extended",
                    BytesOf(Raw(0x0CF00400 | CAN_EFF_FLAG,
                                {0xF0, 0x7D, 0x7D, 0x80, 0x3E, 0xFF, 0xFF, 0xFF})),
                    Kind::kFrame,
                    0x0CF00400,
                    {0xF0, 0x7D, 0x7D, 0x80, 0x3E, 0xFF, 0xFF, 0xFF}},
        DatagramRow{"ShortPaddedWithFF",
                    BytesOf(Raw(0x18FEEE00 | CAN_EFF_FLAG, {0x82, 0x00})),
                    Kind::kFrame,
                    0x18FEEE00,
                    {0x82, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
        DatagramRow{"Standard", BytesOf(Raw(0x123, {1, 2})), Kind::kSkipped},
        DatagramRow{"Remote", BytesOf(Raw(0x18FEF100 | CAN_EFF_FLAG | CAN_RTR_FLAG, {})),
                    Kind::kSkipped},
        DatagramRow{"Error", BytesOf(Raw(CAN_ERR_FLAG | CAN_ERR_BUSOFF, {0, 0, 0, 0, 0, 0, 0, 0})),
                    Kind::kSkipped},
        DatagramRow{"CanFd", std::vector<uint8_t>(CANFD_MTU, 0x11), Kind::kSkipped},
        DatagramRow{"NeitherSize", std::vector<uint8_t>(10, 0x11), Kind::kMalformed}),
    RowName());

TEST(SocketFrameOut, ExtendedDataFrameOfTheGivenLength) {
  const uint8_t request[] = {0xE5, 0xFE, 0x00};
  // The identifier comes back with CAN_EFF_FLAG added and len taken from the request's size.
  const can_frame f = ToSocketFrame(0x18EA00F9, request);
  EXPECT_EQ(f.can_id, 0x18EA00F9u | CAN_EFF_FLAG);
  EXPECT_EQ(f.len, 3);
  EXPECT_EQ(std::vector<uint8_t>(f.data, f.data + 3), (std::vector<uint8_t>{0xE5, 0xFE, 0x00}));
}

// The bus side of a socket pair plays the interface.
class SocketPairLoop : public ::testing::Test {
 protected:
  void SetUp() override {
    int fds[2];
    // SOCK_SEQPACKET keeps each write as one datagram, so each can_frame arrives as one read, as
    // on a CAN_RAW socket.
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_SEQPACKET, 0, fds), 0);
    // The test writes and reads the bus end; fds[0] goes to the adapter.
    bus_ = fds[1];
    auto bridge = std::make_unique<Bridge>(SocketCanAdapter::OverDescriptor(fds[0], "pair"),
                                           Bridge::OnLoss::kEnd, report_);
    bridge_ = bridge.get();
    session_ = std::make_unique<GatewaySession>(std::move(bridge));
    ASSERT_TRUE(bridge_->Start(0));
    Command("AT ST1\r\n");
  }
  void TearDown() override {
    // A test that closed the bus end itself sets bus_ to -1 first.
    if (bus_ >= 0) close(bus_);
  }

  void Command(const std::string& line) {
    for (char c : line) session_->Receive(uint8_t(c), 0);
  }
  void Put(const can_frame& f) { ASSERT_EQ(write(bus_, &f, sizeof f), ssize_t(sizeof f)); }
  void PutFd() {
    const std::vector<uint8_t> fd(CANFD_MTU, 0x22);
    ASSERT_EQ(write(bus_, fd.data(), fd.size()), ssize_t(fd.size()));
  }
  // What the gateway writes after the bridge has read everything waiting.
  std::vector<uint8_t> Relay() {
    // Waits up to 200 ms at a time; the loop ends once 200 ms pass with nothing to read or the
    // bridge has closed its descriptor. revents is handed on so the bridge sees a hangup.
    pollfd p{bridge_->fd(), POLLIN, 0};
    while (bridge_->fd() >= 0 && poll(&p, 1, 200) > 0) bridge_->OnReady(p.revents, 0.1);
    session_->Tick(0.2);
    return session_->TakeOutput();
  }

  std::ostringstream report_;
  int bus_ = -1;
  Bridge* bridge_ = nullptr;
  std::unique_ptr<GatewaySession> session_;
};

TEST_F(SocketPairLoop, ExtendedDataFramesBecomeRecordsExactly) {
  const can_frame eec1 =
      Raw(0x0CF00400 | CAN_EFF_FLAG, {0xF0, 0x7D, 0x7D, 0x80, 0x3E, 0xFF, 0xFF, 0xFF});
  const can_frame et1 = Raw(0x18FEEE00 | CAN_EFF_FLAG, {0x82});
  Put(eec1);
  Put(Raw(0x123, {1, 2, 3}));
  Put(Raw(0x18FEF100 | CAN_EFF_FLAG | CAN_RTR_FLAG, {}));
  Put(Raw(CAN_ERR_FLAG | CAN_ERR_BUSOFF, {0, 0, 0, 0, 0, 0, 0, 0}));
  PutFd();
  Put(et1);

  // A writer of its own, fed through FromSocketBytes, so the expected records carry the same 0xFF
  // padding the bridge reads.
  GatewayRecordWriter expected;
  std::vector<uint8_t> want;
  for (const SocketFrame& f : {FromSocketBytes(BytesOf(eec1)), FromSocketBytes(BytesOf(et1))}) {
    const GatewayRecord r = expected.Encode(f.frame.id, f.frame.data);
    want.insert(want.end(), r.begin(), r.end());
  }
  EXPECT_EQ(Relay(), want);
  // Only the two extended data frames of the six datagrams count as read.
  EXPECT_EQ(bridge_->FramesRead(), 2u);
}

TEST_F(SocketPairLoop, EngineHoursRequestGoesOnTheBusAndTheAnswerComesBack) {
  Command("AT EH\r\n");
  can_frame asked{};
  // Exactly one can_frame datagram, the request the bridge wrote.
  ASSERT_EQ(read(bus_, &asked, sizeof asked), ssize_t(sizeof asked));
  EXPECT_EQ(asked.can_id, 0x18EA00F9u | CAN_EFF_FLAG);
  ASSERT_EQ(asked.len, 3);
  EXPECT_EQ(std::vector<uint8_t>(asked.data, asked.data + 3),
            (std::vector<uint8_t>{0xE5, 0xFE, 0x00}));

  // The engine's HOURS answer: 1000 h (raw 20000 in 0.05 h steps).
  const can_frame hours =
      Raw(0x18FEE500 | CAN_EFF_FLAG, {0x20, 0x4E, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF});
  Put(hours);
  GatewayRecordWriter expected;
  const SocketFrame f = FromSocketBytes(BytesOf(hours));
  const GatewayRecord r = expected.Encode(f.frame.id, f.frame.data);
  EXPECT_EQ(Relay(), std::vector<uint8_t>(r.begin(), r.end()));

  Command("AT RV\r\n");
  EXPECT_EQ(Relay(), std::vector<uint8_t>{}) << "no voltage input, no answer";
}

TEST_F(SocketPairLoop, TheInterfaceClosingEndsACapture) {
  // The frame is written before the close, so the bridge reads it and then finds the end.
  Put(Raw(0x0CF00400 | CAN_EFF_FLAG, {1}));
  close(bus_);
  bus_ = -1;
  // The one frame sent gives 20 bytes of output before the loss.
  EXPECT_EQ(Relay().size(), 20u);
  // A later tick, after the loss, is what the session reports as the source's end.
  session_->Tick(0.3);
  EXPECT_TRUE(session_->SourceEnded());
  // The message names the adapter by the label given to OverDescriptor.
  EXPECT_NE(report_.str().find("CAN interface pair went away"), std::string::npos) << report_.str();
}

}  // namespace
}  // namespace dashvell
