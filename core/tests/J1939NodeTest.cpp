// The dashboard's J1939 node against the address claim procedure of
// J1939-81 and the request of J1939-21. Every frame below is written out by
// hand: address claimed is PGN 60928 (PF 0xEE) at priority 6 to the global
// address, 0x18EEFF00 | source, its data the 64-bit NAME least significant
// byte first; a request is PGN 59904 (PF 0xEA) at priority 6,
// 0x18EA0000 | destination << 8 | source, its data the PGN asked for in
// three bytes, least significant first (60928 = 00 EE 00, 65253 = E5 FE 00).
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "core/DashboardName.h"
#include "core/J1939Node.h"
#include "core/j1939/Addresses.h"
#include "core/j1939/ParameterGroups.h"
#include "core/tests/CanFrames.h"
#include "tests/support/NamedRows.h"

namespace dashvell {
namespace {

using dashvell::PrintTo;

// Ours: arbitrary address capable (byte 8 bit 8), industry group 0, function
// 129 (byte 6 = 0x81), identity number 2.
constexpr uint64_t kOurName = 0x8000810000000002;
// Another service tool like ours, identity number 1 and 3: one lower, one
// higher, in the last bit only.
const CanFrame kLowerClaim249 = FrameOf(0x18EEFFF9, {0x01, 0, 0, 0, 0, 0x81, 0, 0x80});
const CanFrame kHigherClaim249 = FrameOf(0x18EEFFF9, {0x03, 0, 0, 0, 0, 0x81, 0, 0x80});
// A controller with a fixed address (bit 64 clear) is lower than any
// arbitrary-address-capable NAME: engine function 0, manufacturer 0x123.
constexpr uint8_t kFixedName[] = {0x10, 0x00, 0x60, 0x24, 0x00, 0x00, 0x00, 0x00};
CanFrame FixedClaim(uint8_t source) {
  return FrameOf(0x18EEFF00u | source,
                 {kFixedName[0], kFixedName[1], kFixedName[2], kFixedName[3], kFixedName[4],
                  kFixedName[5], kFixedName[6], kFixedName[7]});
}
// Our own claims, from each address and from the null address.
CanFrame OurClaim(uint8_t source) {
  return FrameOf(0x18EEFF00u | source, {0x02, 0, 0, 0, 0, 0x81, 0, 0x80});
}
// Requests for address claimed, from the cluster (23 = 0x17).
const CanFrame kRequestClaimsGlobal = FrameOf(0x18EAFF17, {0x00, 0xEE, 0x00});
const CanFrame kRequestClaimsTo249 = FrameOf(0x18EAF917, {0x00, 0xEE, 0x00});
const CanFrame kRequestClaimsToEngine = FrameOf(0x18EA0017, {0x00, 0xEE, 0x00});
const CanFrame kRequestHoursGlobal = FrameOf(0x18EAFF17, {0xE5, 0xFE, 0x00});
// Engine hours asked of the engine (address 0) from 249 and from 250.
const CanFrame kHoursRequestFrom249 = FrameOf(0x18EA00F9, {0xE5, 0xFE, 0x00});
const CanFrame kHoursRequestFrom250 = FrameOf(0x18EA00FA, {0xE5, 0xFE, 0x00});

enum class Act { start, receive, poll, requestHours };

struct Step {
  uint32_t ms;
  Act act;
  std::optional<CanFrame> in;   // received, for Act::receive
  std::optional<CanFrame> out;  // sent: the frame returned, or none
  bool canRequest;              // afterwards
};

struct ClaimCase : NamedRow {
  std::vector<Step> steps;
  uint8_t addressAtEnd;
};

Step Start(uint32_t ms) {
  return {ms, Act::start, std::nullopt, OurClaim(249), false};
}
Step Receive(uint32_t ms, const CanFrame& in, std::optional<CanFrame> out, bool canRequest) {
  return {ms, Act::receive, in, out, canRequest};
}
Step Poll(uint32_t ms, bool canRequest) {
  return {ms, Act::poll, std::nullopt, std::nullopt, canRequest};
}
Step RequestHours(uint32_t ms, std::optional<CanFrame> out) {
  return {ms, Act::requestHours, std::nullopt, out, out.has_value()};
}

const ClaimCase kClaims[] = {
    {"WinsAfterTheQuiet250ms",
     {Start(0), Poll(249, false), RequestHours(249, std::nullopt), Poll(250, true),
      RequestHours(250, kHoursRequestFrom249)},
     249},
    {"ClaimSettlesOnAReceivedFrameToo",
     {Start(1000), Receive(1250, kRequestHoursGlobal, std::nullopt, true),
      RequestHours(1250, kHoursRequestFrom249)},
     249},
    {"LosesToALowerNameAndMovesOnTo250",
     {Start(0), Receive(100, kLowerClaim249, OurClaim(250), false), Poll(300, false),
      RequestHours(349, std::nullopt), Poll(350, true), RequestHours(350, kHoursRequestFrom250)},
     250},
    {"LosesAfterItsClaimStoodAndStopsRequesting",
     {Start(0), Poll(250, true), Receive(900, FixedClaim(249), OurClaim(250), false),
      RequestHours(900, std::nullopt), Poll(1150, true)},
     250},
    {"AllTakenCannotClaimAndNeverRequests",
     {Start(0), Receive(10, FixedClaim(249), OurClaim(250), false),
      Receive(20, FixedClaim(250), OurClaim(251), false),
      Receive(30, FixedClaim(251), OurClaim(252), false),
      Receive(40, FixedClaim(252), OurClaim(253), false),
      Receive(50, FixedClaim(253), OurClaim(254), false), Poll(10000, false),
      RequestHours(10000, std::nullopt), Receive(10000, kRequestClaimsTo249, std::nullopt, false)},
     254},
    {"DefendsItsAddressAgainstAHigherName",
     {Start(0), Receive(100, kHigherClaim249, OurClaim(249), false), Poll(250, true),
      Receive(400, kHigherClaim249, OurClaim(249), true)},
     249},
    {"ItsOwnClaimEchoedIsNoContest",
     {Start(0), Receive(1, OurClaim(249), std::nullopt, false), Poll(250, true)},
     249},
    {"AClaimForAnotherAddressIsNoContest",
     {Start(0), Receive(100, FixedClaim(0), std::nullopt, false), Poll(250, true)},
     249},
    {"AClaimShorterThanANameIsIgnored",
     {Start(0), Receive(100, FrameOf(0x18EEFFF9, {0x01, 0, 0, 0, 0, 0x81, 0}), std::nullopt, false),
      Poll(250, true)},
     249},
    {"AnswersARequestForAddressClaimedToEveryone",
     {Start(0), Poll(300, true), Receive(400, kRequestClaimsGlobal, OurClaim(249), true)},
     249},
    {"AnswersARequestForAddressClaimedToItsAddress",
     {Start(0), Poll(300, true), Receive(400, kRequestClaimsTo249, OurClaim(249), true)},
     249},
    {"AnswersWhileItsClaimIsNew",
     {Start(0), Receive(100, kRequestClaimsGlobal, OurClaim(249), false)},
     249},
    {"IgnoresARequestToAnotherAddress",
     {Start(0), Poll(300, true), Receive(400, kRequestClaimsToEngine, std::nullopt, true)},
     249},
    {"IgnoresRequestsForOtherGroups",
     {Start(0), Poll(300, true), Receive(400, kRequestHoursGlobal, std::nullopt, true)},
     249},
    {"SilentBeforeStart",
     {Receive(0, kRequestClaimsGlobal, std::nullopt, false), Poll(1000, false),
      RequestHours(1000, std::nullopt)},
     254},
    {"StartsAgainFrom249",
     {Start(0), Receive(10, FixedClaim(249), OurClaim(250), false), Poll(260, true), Start(5000),
      Poll(5249, false), Poll(5250, true)},
     249},
};

class AddressClaim : public ::testing::TestWithParam<ClaimCase> {};

TEST_P(AddressClaim, FramesSentAndRequestsAllowed) {
  J1939Node node(kOurName);
  int n = 0;
  for (const Step& s : GetParam().steps) {
    SCOPED_TRACE(::testing::Message() << "step " << ++n << " at " << s.ms << " ms");
    std::optional<CanFrame> out;
    switch (s.act) {
      case Act::start:
        out = node.Start(s.ms);
        break;
      case Act::receive:
        out = node.Receive(*s.in, s.ms);
        break;
      case Act::poll:
        out = node.Poll(s.ms);
        break;
      case Act::requestHours:
        out = node.Request(j1939::kHours, j1939::kEngineAddress);
        break;
    }
    EXPECT_EQ(out, s.out);
    EXPECT_EQ(node.CanRequest(), s.canRequest);
  }
  EXPECT_EQ(node.Address(), GetParam().addressAtEnd);
}

INSTANTIATE_TEST_SUITE_P(J1939Node, AddressClaim, ::testing::ValuesIn(kClaims), RowName());

// With every address lost, the node sends nothing of its own.
J1939Node NodeThatCannotClaim(uint64_t name) {
  J1939Node node(name);
  node.Start(0);
  for (uint8_t a = 249; a <= 253; ++a) node.Receive(FixedClaim(a), 10);
  return node;
}

// Polls every millisecond from `fromMs` through `toMs` and collects what
// comes out, with the time it came.
std::vector<std::pair<uint32_t, CanFrame>> PollEachMs(J1939Node& node, uint32_t fromMs,
                                                      uint32_t toMs) {
  std::vector<std::pair<uint32_t, CanFrame>> sent;
  for (uint32_t t = fromMs; t <= toMs; ++t) {
    if (auto f = node.Poll(t)) sent.emplace_back(t, *f);
  }
  return sent;
}

// What the node sends for requests received at the given times, polled
// every millisecond up to `untilMs`, with the time each frame went.
std::vector<std::pair<uint32_t, CanFrame>> AnswersTo(J1939Node& node, const CanFrame& request,
                                                     std::initializer_list<uint32_t> atMs,
                                                     uint32_t untilMs) {
  std::vector<std::pair<uint32_t, CanFrame>> sent;
  uint32_t t = *atMs.begin();
  for (uint32_t at : atMs) {
    for (auto& s : PollEachMs(node, t, at)) sent.push_back(s);
    if (auto f = node.Receive(request, at)) sent.emplace_back(at, *f);
    t = at + 1;
  }
  for (auto& s : PollEachMs(node, t, untilMs)) sent.push_back(s);
  return sent;
}

TEST(CannotClaim, AnswersARequestToEveryoneWithinTheRandomDelay) {
  J1939Node node = NodeThatCannotClaim(kOurName);
  ASSERT_EQ(node.Status(), J1939Node::State::cannotClaim);
  const auto sent = AnswersTo(node, kRequestClaimsGlobal, {1000}, 2000);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].second, OurClaim(254));
  EXPECT_LE(sent[0].first, 1000u + 153u);
}

TEST(CannotClaim, ASecondRequestWhileTheAnswerWaitsAddsNone) {
  J1939Node first = NodeThatCannotClaim(kOurName);
  const auto once = AnswersTo(first, kRequestClaimsGlobal, {1000}, 2000);
  ASSERT_EQ(once.size(), 1u);
  const uint32_t delay = once[0].first - 1000;
  ASSERT_GE(delay, 2u) << "our NAME's first delay leaves no time for a second request";
  J1939Node node = NodeThatCannotClaim(kOurName);
  const auto sent = AnswersTo(node, kRequestClaimsGlobal, {1000, 1000 + delay / 2}, 2000);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].first, 1000 + delay);
}

TEST(CannotClaim, IgnoresARequestToTheAddressItLost) {
  J1939Node node = NodeThatCannotClaim(kOurName);
  EXPECT_EQ(node.Receive(kRequestClaimsTo249, 1000), std::nullopt);
  EXPECT_TRUE(PollEachMs(node, 1000, 2000).empty());
  EXPECT_EQ(node.NextDueMs(), std::nullopt);
}

TEST(CannotClaim, DashboardsWithOtherIdentitiesAnswerAtOtherTimes) {
  // Two dashboards that both cannot claim must not answer at the same
  // moment: the same identifier with different NAMEs would collide.
  std::set<uint32_t> delays;
  for (uint32_t identity = 1; identity <= 8; ++identity) {
    J1939Node node = NodeThatCannotClaim(DashboardName(identity).Value());
    const auto sent = AnswersTo(node, kRequestClaimsGlobal, {1000}, 1200);
    ASSERT_EQ(sent.size(), 1u) << "identity " << identity;
    delays.insert(sent[0].first - 1000);
  }
  EXPECT_GT(delays.size(), 1u);
}

TEST(J1939Node, NextDueIsWhenTheClaimSettles) {
  J1939Node node(kOurName);
  EXPECT_EQ(node.NextDueMs(), std::nullopt);
  node.Start(4000);
  EXPECT_EQ(node.NextDueMs(), 4250u);
  node.Poll(4250);
  EXPECT_EQ(node.NextDueMs(), std::nullopt);
}

TEST(J1939Node, ClaimSettlesAcrossTheWrapOfTheMillisecondCounter) {
  // Sent 96 ms before the counter wraps: it stands 154 ms after.
  J1939Node node(kOurName);
  node.Start(0xFFFFFFA0u);
  node.Poll(0xFFFFFFFFu);
  EXPECT_FALSE(node.CanRequest());
  node.Poll(153);
  EXPECT_FALSE(node.CanRequest());
  node.Poll(154);
  EXPECT_TRUE(node.CanRequest());
}

}  // namespace
}  // namespace dashvell
