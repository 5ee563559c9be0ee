// The gateway's frames on a CAN bus (--can-out): which requests the engine's
// part answers, as a table; the link loss as a silence that ends by itself;
// and the program on Qt's virtual CAN bus: a replayed log's frames in order,
// the run over at the log's end, and a request for HOURS answered from the
// drive.
#include <gtest/gtest.h>

#include <QCanBusFrame>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <fstream>
#include <memory>
#include <optional>
#include <vector>

#include "tests/support/CanFrames.h"
#include "tests/support/NamedRows.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/TempDir.h"
#include "tests/support/VirtualCanBus.h"
#include "tools/gateway/CanOutSession.h"

namespace dashvell {
namespace {

using testing::FrameOf;

// The engine's HOURS as a source of the tests knows it: 1000 h, SPN 247 at
// 0.05 h a bit, from the engine (SA 0) at priority 6: 0x18FEE500.
const CanFrame kHoursFrame = FrameOf(0x18FEE500, {0x20, 0x4E, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF});

// EEC1 every 20 ms from time 0, and the HOURS above when asked.
class EngineSource : public FrameSource {
 public:
  bool Collect(double time, std::vector<CanFrame>& out) override {
    const long ms = std::lround(time * 1000);
    for (; next_ * 20 <= ms; ++next_) out.push_back(FrameOf(0x0CF00400, {uint8_t(next_)}));
    return true;
  }
  std::optional<CanFrame> AnswerHoursRequest(double) override { return kHoursFrame; }
  std::optional<double> InputVolts(double) override { return std::nullopt; }

 private:
  long next_ = 0;
};

struct RequestRow : NamedRow {
  CanFrame heard;
  bool answered;
};

class CanOutRequests : public ::testing::TestWithParam<RequestRow> {};

TEST_P(CanOutRequests, TheEngineAnswersARequestForHoursToItOrToEveryone) {
  CanOutSession session(std::make_unique<EngineSource>());
  const std::optional<CanFrame> answer = session.Receive(GetParam().heard, 1.0);
  EXPECT_EQ(answer.has_value(), GetParam().answered);
  if (answer) {
    EXPECT_EQ(*answer, kHoursFrame);
  }
}

// A request is PGN 59904 (0xEA00): PF 0xEA, the destination in PS, the PGN
// asked for in three data bytes, least significant first: 65253 = 0x00FEE5.
INSTANTIATE_TEST_SUITE_P(
    Table, CanOutRequests,
    ::testing::Values(RequestRow{"HoursToTheEngine", FrameOf(0x18EA00F9, {0xE5, 0xFE, 0x00}), true},
                      RequestRow{"HoursToEveryone", FrameOf(0x18EAFFF9, {0xE5, 0xFE, 0x00}), true},
                      RequestRow{"HoursToTheTransmission", FrameOf(0x18EA03F9, {0xE5, 0xFE, 0x00}),
                                 false},
                      // Address claimed (60928 = 0x00EE00): the engine plays no J1939 node.
                      RequestRow{"AddressClaimed", FrameOf(0x18EAFFF9, {0x00, 0xEE, 0x00}), false},
                      RequestRow{"TooShort", FrameOf(0x18EA00F9, {0xE5, 0xFE}), false},
                      // HOURS itself, from another engine: no request at all.
                      RequestRow{"NoRequest", FrameOf(0x18FEE501, {0xE5, 0xFE, 0x00}), false}),
    RowName());

TEST(CanOutSilence, FramesStopForTheSilenceOnceAndComeBackByThemselves) {
  SessionOptions options;
  options.silentAfter = 1.0;
  options.silenceFor = 0.5;
  CanOutSession session(std::make_unique<EngineSource>(), options);
  std::vector<double> sentAt;
  std::vector<CanFrame> out;
  for (int ms = 0; ms <= 3000; ms += 10) {
    out.clear();
    session.Tick(ms / 1000.0, out);
    EXPECT_EQ(session.Silent(), ms >= 1000 && ms < 1500) << ms;
    for (size_t i = 0; i < out.size(); ++i) sentAt.push_back(ms / 1000.0);
  }
  // EEC1 every 20 ms: 50 a second, less the half second of silence, once.
  EXPECT_EQ(sentAt.size(), 151u - 25u);
  EXPECT_TRUE(
      std::none_of(sentAt.begin(), sentAt.end(), [](double t) { return t >= 1.0 && t < 1.5; }));
  EXPECT_TRUE(session.Receive(FrameOf(0x18EA00F9, {0xE5, 0xFE, 0x00}), 3.0).has_value());
}

constexpr int kPatienceMs = 5000;

class CanOutProgram : public ::testing::Test {
 protected:
  // The gateway joins the test's bus; true once it sends.
  bool Start(std::vector<std::string> args) {
    args.insert(args.begin(), {"--can-out", bus_.Address()});
    pid_ = testing::Spawn(DASHVELL_GATEWAY, args, err_);
    return QTest::qWaitFor(
        [&] { return testing::ReadFile(err_).find("sending on") != std::string::npos; },
        kPatienceMs);
  }
  void TearDown() override {
    if (pid_ > 0) testing::Stop(pid_);
  }

  testing::TempDir dir_{"can-out"};
  std::string err_ = (dir_ / "gateway.err").string();
  testing::VirtualCanBus bus_;
  pid_t pid_ = -1;
};

TEST_F(CanOutProgram, AReplayedLogGoesOnTheBusInOrderAndTheRunEndsWithIt) {
  ASSERT_TRUE(bus_.ok()) << bus_.error();
  const std::string log = (dir_ / "truck.log").string();
  std::ofstream(log) << "(1000.000000) can0 0CF00400#F07D7D803EFFFFFF\n"
                        "(1000.010000) can0 7E8#0102\n"  // 11-bit: not J1939's
                        "(1000.020000) can0 18FEF100#FF0032FDFFFFFFFF\n"
                        "(1000.040000) can0 18FEE500#204E0000FFFFFFFF\n"
                        "(1000.060000) can0 18FEF700#FFFFFFFF0401\n";
  ASSERT_TRUE(Start({"--replay", log})) << testing::ReadFile(err_);
  const std::vector<QCanBusFrame> got = bus_.Received(4, kPatienceMs);
  ASSERT_EQ(got.size(), 4u);
  const uint32_t ids[] = {0x0CF00400, 0x18FEF100, 0x18FEE500, 0x18FEF700};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(got[i].frameId(), ids[i]) << i;
    EXPECT_TRUE(got[i].hasExtendedFrameFormat()) << i;
  }
  EXPECT_EQ(got[3].payload(), QByteArray("\xFF\xFF\xFF\xFF\x04\x01", 6));
  EXPECT_EQ(testing::WaitExit(pid_, 5), 0) << testing::ReadFile(err_);
  pid_ = -1;
  const std::string said = testing::ReadFile(err_);
  EXPECT_NE(said.find("the replay has ended"), std::string::npos) << said;
  EXPECT_NE(said.find("sent 4 frames"), std::string::npos) << said;
}

TEST_F(CanOutProgram, TheDrivesEngineAnswersARequestForHours) {
  ASSERT_TRUE(bus_.ok()) << bus_.error();
  ASSERT_TRUE(Start({"--hold", "cruise, engine amber lamp"})) << testing::ReadFile(err_);
  (void)bus_.Received(1, kPatienceMs);  // the bus takes the gateway's device
  ASSERT_TRUE(bus_.Send(FrameOf(0x18EA00F9, {0xE5, 0xFE, 0x00})));
  std::optional<QCanBusFrame> hours;
  (void)QTest::qWaitFor(
      [&] {
        for (const QCanBusFrame& f : bus_.Received()) {
          if (f.frameId() == 0x18FEE500u) hours = f;
        }
        return hours.has_value();
      },
      kPatienceMs);
  ASSERT_TRUE(hours) << testing::ReadFile(err_);
  // The drive starts from 8421.35 h: more than 8421 h, in 0.05 h a bit.
  const QByteArray d = hours->payload();
  const uint32_t raw =
      uint8_t(d[0]) | uint8_t(d[1]) << 8 | uint8_t(d[2]) << 16 | uint32_t(uint8_t(d[3])) << 24;
  EXPECT_GE(raw * 0.05, 8421.0);
}

}  // namespace
}  // namespace dashvell
