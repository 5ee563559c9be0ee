// The bridge's policy over any adapter, with a scripted fake: frames handed
// on as read, an adapter's loss said once, reopened every second or ending
// the source, nothing kept from before "AT ST1", and "AT EH" put on the bus
// as a J1939 request where the adapter can send.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <sstream>
#include <string>
#include <vector>

#include "tools/gateway/Bridge.h"

namespace dashvell {
namespace {

using Result = ReadStatus;

// A frame the fake was asked to put on the bus, kept as its id and only the first length bytes of
// its data, so a test can compare the whole list with the defaulted ==.
struct Sent {
  uint32_t id;
  std::vector<uint8_t> data;
  bool operator==(const Sent&) const = default;
};

// Each Read takes the next scripted step; each Open the next scripted answer
// (open once the script is used up).
class FakeAdapter : public BusAdapter {
 public:
  // One scripted Read: its frames are appended to the caller's vector, and result and heard come
  // back as the ReadOutcome's two fields.
  struct Step {
    std::vector<CanFrame> frames;
    Result result = Result::kOk;
    bool heard = true;
  };
  // Statuses that Open hands out front first; once this queue is empty, every Open succeeds.
  std::deque<OpenStatus> opens;
  std::deque<Step> reads;
  std::vector<Sent> sent;
  int openCalls = 0;
  bool canSend = true;
  bool reopenable = true;
  bool open = false;
  BusKind kind = BusKind::kSlcan;
  LineTally malformed;

  BusKind Kind() const override { return kind; }
  std::string Name() const override { return "fake adapter"; }
  // Every call is counted, so a test can tell when the bridge reopened by watching openCalls; a
  // failure's text ends in "not there", which the retry test finds in the report.
  OpenResult Open() override {
    ++openCalls;
    const OpenStatus status = opens.empty() ? OpenStatus::kOpen : opens.front();
    if (!opens.empty()) opens.pop_front();
    open = status == OpenStatus::kOpen;
    if (!open) return {status, "cannot open the fake adapter: not there"};
    return {};
  }
  void Close() override { open = false; }
  // The descriptor is 99 while open and -1 otherwise, so b.fd() shows whether the bridge has
  // closed the adapter.
  int fd() const override { return open ? 99 : -1; }
  // The step is copied before pop_front because popping destroys the front element; with no steps
  // left, Read returns a default ReadOutcome.
  ReadOutcome Read(std::vector<CanFrame>& out) override {
    if (reads.empty()) return {};
    Step step = reads.front();
    reads.pop_front();
    out.insert(out.end(), step.frames.begin(), step.frames.end());
    return {step.result, step.heard};
  }
  bool CanSend() const override { return canSend; }
  // Listen-only follows canSend, so clearing one flag makes the fake both unable to send and
  // listen-only.
  bool ListenOnly() const override { return !canSend; }
  bool Send(const CanFrame& f) override {
    sent.push_back({f.id, {f.data.begin(), f.data.begin() + f.length}});
    return true;
  }
  bool Reopenable() const override { return reopenable; }
  const LineTally& Malformed() const override { return malformed; }
};

// Only the id and the first data byte are set, so the tests tell frames apart by those two values.
CanFrame Frame(uint32_t id, uint8_t first) {
  CanFrame f;
  f.id = id;
  f.data[0] = first;
  return f;
}

class BridgeTest : public ::testing::Test {
 protected:
  // Calling Make again replaces the bridge and the fake it owns, so a Bridge& from an earlier call
  // must not be used afterwards; report keeps every earlier line.
  Bridge& Make(Bridge::OnLoss onLoss) {
    auto adapter = std::make_unique<FakeAdapter>();
    fake = adapter.get();
    bridge = std::make_unique<Bridge>(std::move(adapter), onLoss, report);
    return *bridge;
  }
  // Collect drains what the bridge has queued, so a second call with nothing read in between
  // returns empty.
  std::vector<CanFrame> Collected() {
    std::vector<CanFrame> out;
    bridge->Collect(0, out);
    return out;
  }
  // Each message to the report ends in a newline, so this counts messages.
  size_t Lines() const {
    const std::string text = report.str();
    return size_t(std::count(text.begin(), text.end(), '\n'));
  }

  std::ostringstream report;
  FakeAdapter* fake = nullptr;
  std::unique_ptr<Bridge> bridge;
};

TEST_F(BridgeTest, HandsOnEveryFrameInTheOrderRead) {
  Bridge& b = Make(Bridge::OnLoss::kReopen);
  ASSERT_TRUE(b.Start(0));
  // The first OnReady takes the two-frame step and the second takes the one-frame step; order is
  // kept across reads.
  fake->reads = {{{Frame(0x0CF00400, 1), Frame(0x18FEF100, 2)}}, {{Frame(0x0CF00400, 3)}}};
  b.OnReady(0.1);
  b.OnReady(0.2);
  EXPECT_EQ(Collected(), (std::vector<CanFrame>{Frame(0x0CF00400, 1), Frame(0x18FEF100, 2),
                                                Frame(0x0CF00400, 3)}));
  EXPECT_EQ(Collected(), std::vector<CanFrame>{}) << "each frame once";
  EXPECT_EQ(b.FramesRead(), 3u);
  EXPECT_FALSE(b.InputVolts(1).has_value()) << "a bridge has no voltage input";
}

TEST_F(BridgeTest, DroppedBeforeStreamingAndBoundedMeanwhile) {
  Bridge& b = Make(Bridge::OnLoss::kReopen);
  ASSERT_TRUE(b.Start(0));
  // Each frame is numbered in data[1]; with kMaxQueued + 10 read and the oldest dropped, the first
  // one kept is number 10.
  std::vector<CanFrame> many(Bridge::kMaxQueued + 10, Frame(0x0CF00400, 0));
  for (size_t i = 0; i < many.size(); ++i) many[i].data[1] = uint8_t(i);
  fake->reads = {{many}};
  b.OnReady(0.1);
  std::vector<CanFrame> kept = Collected();
  ASSERT_EQ(kept.size(), Bridge::kMaxQueued);
  EXPECT_EQ(kept.front().data[1], uint8_t(10)) << "the oldest go first";
  // This frame is queued and then thrown away by DropQueued, as Serve does while the line is not
  // streaming.
  fake->reads = {{{Frame(0x0CF00400, 7)}}};
  b.OnReady(0.2);
  b.DropQueued();
  EXPECT_EQ(Collected(), std::vector<CanFrame>{});
}

TEST_F(BridgeTest, LossIsSaidOnceThenReopenedEverySecondUntilBack) {
  Bridge& b = Make(Bridge::OnLoss::kReopen);
  ASSERT_TRUE(b.Start(0));
  // The second step reports kGone with no frames: the bridge closes the adapter but, under
  // kReopen, does not end.
  fake->reads = {{{Frame(0x0CF00400, 1)}}, {{}, Result::kGone, false}};
  b.OnReady(0.1);
  b.OnReady(0.2);
  EXPECT_EQ(b.fd(), -1);
  EXPECT_FALSE(b.Ended());
  fake->opens = {OpenStatus::kFailed, OpenStatus::kFailed, OpenStatus::kOpen};
  const int opensBefore = fake->openCalls;
  struct Try {
    double at;
    int opens;  // open calls so far
  };
  // The loss was at 0.2: 0.5 is too soon, 1.2 tries and fails, 1.7 is only 0.5 after that try, 2.2
  // fails, 3.1 is 0.9 after it, and 3.2 gets the queued kOpen.
  for (Try t : {Try{0.5, 0}, Try{1.2, 1}, Try{1.7, 1}, Try{2.2, 2}, Try{3.1, 2}, Try{3.2, 3}}) {
    b.Poll(t.at);
    EXPECT_EQ(fake->openCalls - opensBefore, t.opens) << "at " << t.at;
  }
  EXPECT_NE(b.fd(), -1);
  fake->reads = {{{Frame(0x0CF00400, 2)}}};
  b.OnReady(3.3);
  std::vector<CanFrame> got = Collected();
  EXPECT_EQ(got.back(), Frame(0x0CF00400, 2)) << "the stream goes on";
  const std::string text = report.str();
  EXPECT_NE(text.find("went away; opening it again every second"), std::string::npos) << text;
  EXPECT_NE(text.find("is back"), std::string::npos) << text;
  // Start says it is relaying, then one line for the loss and one when the adapter is back; the
  // failed retries add nothing.
  EXPECT_EQ(Lines(), 3u) << "relaying, went away, back: " << text;
}

TEST_F(BridgeTest, ALossBeforeAnyFrameIsSaidOnceToo) {
  // A silent bus, then the interface goes down: nothing ever arrived.
  Bridge& b = Make(Bridge::OnLoss::kReopen);
  ASSERT_TRUE(b.Start(0));
  fake->reads = {{{}, Result::kGone, false}};
  b.OnReady(0.1);
  EXPECT_NE(report.str().find("went away; opening it again every second"), std::string::npos)
      << report.str();
  // Opened again and lost again before anything came: the same loss.
  b.Poll(1.2);
  fake->reads = {{{}, Result::kGone, false}};
  b.OnReady(1.3);
  // The second loss adds no line, because no frame arrived between the two losses.
  EXPECT_EQ(Lines(), 2u) << "relaying, went away: " << report.str();
}

TEST_F(BridgeTest, AnAdapterThatCanNeverBeOpenedEndsTheBridge) {
  Bridge& b = Make(Bridge::OnLoss::kReopen);
  // kNever makes Start fail even under kReopen, without promising a retry.
  fake->opens = {OpenStatus::kNever};
  EXPECT_FALSE(b.Start(0));
  EXPECT_TRUE(b.Ended());
  EXPECT_EQ(report.str().find("trying again"), std::string::npos) << report.str();
}

TEST_F(BridgeTest, AFirstOpenThatFailsIsRetriedWhenServingALine) {
  Bridge& b = Make(Bridge::OnLoss::kReopen);
  // A first open that only failed still lets Start succeed; the Poll one second later opens the
  // adapter.
  fake->opens = {OpenStatus::kFailed};
  EXPECT_TRUE(b.Start(0));
  EXPECT_NE(report.str().find("not there; trying again every second"), std::string::npos);
  b.Poll(1.0);
  EXPECT_NE(b.fd(), -1);
}

TEST_F(BridgeTest, ForACaptureTheRunEndsWithItsSource) {
  Bridge& b = Make(Bridge::OnLoss::kEnd);
  ASSERT_TRUE(b.Start(0));
  // The frames of the read that ends the input are still queued.
  fake->reads = {{{Frame(0x0CF00400, 1)}, Result::kEnded, false}};
  b.OnReady(0.1);
  EXPECT_TRUE(b.Ended());
  std::vector<CanFrame> out;
  // Once ended, Collect returns false but still fills out with what was left.
  EXPECT_FALSE(b.Collect(0, out)) << "ended";
  EXPECT_EQ(out, std::vector<CanFrame>{Frame(0x0CF00400, 1)}) << "the last frames still go out";
  b.Poll(5);
  EXPECT_EQ(fake->openCalls, 1) << "never reopened";

  // Under kEnd, a failed first open fails Start and ends the bridge.
  Bridge& failing = Make(Bridge::OnLoss::kEnd);
  fake->opens = {OpenStatus::kFailed};
  EXPECT_FALSE(failing.Start(0));
  EXPECT_TRUE(failing.Ended());
}

TEST_F(BridgeTest, AnInputThatCannotReturnLeavesTheLineSilent) {
  Bridge& b = Make(Bridge::OnLoss::kReopen);
  ASSERT_TRUE(b.Start(0));
  // The input cannot be reopened, so kEnded ends the bridge even under kReopen.
  fake->reopenable = false;
  fake->reads = {{{Frame(0x0CF00400, 1)}}, {{}, Result::kEnded, false}};
  b.OnReady(0.1);
  b.OnReady(0.2);
  EXPECT_TRUE(b.Ended());
  EXPECT_NE(report.str().find("has ended; the line stays silent"), std::string::npos)
      << report.str();
}

TEST_F(BridgeTest, EngineHoursAreAskedOnTheBusFromTheServiceTool) {
  Bridge& b = Make(Bridge::OnLoss::kReopen);
  ASSERT_TRUE(b.Start(0));
  // In the id 0x18EA00F9, 6 << 26 gives 0x18000000, EA is the request's PF, 00 the engine as
  // destination and F9 the source 249; the data bytes are the requested PGN, least significant
  // byte first.
  EXPECT_FALSE(b.AnswerHoursRequest(1).has_value()) << "the answer comes as a frame";
  // J1939 request (PGN 59904, priority 6) from address 249 to the engine (0)
  // for HOURS, PGN 65253 = 0x00FEE5.
  EXPECT_EQ(fake->sent, (std::vector<Sent>{{0x18EA00F9, {0xE5, 0xFE, 0x00}}}));
}

TEST_F(BridgeTest, AnAdapterThatCannotSendSaysSoOnce) {
  Bridge& b = Make(Bridge::OnLoss::kReopen);
  ASSERT_TRUE(b.Start(0));
  // Sending is switched off after Start; both requests send nothing, and the report gains one line
  // after "relaying".
  fake->canSend = false;
  b.AnswerHoursRequest(1);
  b.AnswerHoursRequest(2);
  EXPECT_TRUE(fake->sent.empty());
  const std::string text = report.str();
  EXPECT_NE(text.find("\"AT EH\" cannot be asked on the bus"), std::string::npos) << text;
  EXPECT_EQ(Lines(), 2u) << text;
}

}  // namespace
}  // namespace dashvell
