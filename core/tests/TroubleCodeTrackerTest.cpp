// The trouble-code tracker fed through the frame dispatch, as the dashboard
// feeds it. Every byte layout below is written out from SAE J1939-21 (BAM:
// TP.CM control 32, size in bytes 2-3, packet count in byte 4, PGN in bytes
// 6-8; TP.DT sequence from 1 then 7 message bytes) and J1939-73 (DM1: lamp
// byte, flash byte, then SPN low, SPN middle, SPN top 3 bits | FMI, CM | OC).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "core/FrameDispatch.h"
#include "core/FrameRouting.h"
#include "core/TroubleCodeTracker.h"
#include "core/tests/StreamFixture.h"
#include "tests/support/NamedRows.h"

namespace dashvell {
namespace {

using testing::Data;

// A frame as the gateway relays it: the 29-bit identifier and the data.
struct Frame {
  uint32_t id;
  Data data;
};
using Frames = std::vector<Frame>;

// Identifiers: DM1 (PGN 65226 = 0xFECA) at priority 6; TP.CM (PF 0xEC) and
// TP.DT (PF 0xEB) at priority 7, sent to `to`.
uint32_t Dm1Id(uint8_t sa) {
  return 0x18FECA00u | sa;
}
uint32_t TpCmId(uint8_t sa, uint8_t to = 255) {
  return 0x1CEC0000u | uint32_t(to) << 8 | sa;
}
uint32_t TpDtId(uint8_t sa, uint8_t to = 255) {
  return 0x1CEB0000u | uint32_t(to) << 8 | sa;
}

struct Code {
  uint32_t spn;
  uint8_t fmi, cm, oc;
  bool operator==(const Code&) const = default;
};

void PrintTo(const Code& c, std::ostream* os) {
  *os << "SPN " << c.spn << " FMI " << int(c.fmi) << " CM " << int(c.cm) << " OC " << int(c.oc);
}

// The four bytes of one code.
void Append(std::vector<uint8_t>& m, const Code& c) {
  m.push_back(uint8_t(c.spn & 0xFF));
  m.push_back(uint8_t((c.spn >> 8) & 0xFF));
  m.push_back(uint8_t(((c.spn >> 16) << 5) | c.fmi));
  m.push_back(uint8_t((c.cm << 7) | c.oc));
}

// A DM1 message: lamp byte, flash byte (not flashing), the codes.
std::vector<uint8_t> Message(const std::vector<Code>& codes, uint8_t lamp = 0x04) {
  std::vector<uint8_t> m{lamp, 0xFF};
  for (const Code& c : codes) Append(m, c);
  return m;
}

Frame Single(uint8_t sa, const std::vector<uint8_t>& message) {
  Data d = testing::kAllFF;
  std::copy_n(message.begin(), std::min<size_t>(8, message.size()), d.begin());
  return {Dm1Id(sa), d};
}

Frame Announce(uint8_t sa, uint16_t size, uint8_t packets, uint32_t pgn = 65226, uint8_t to = 255) {
  return {TpCmId(sa, to),
          {32, uint8_t(size & 0xFF), uint8_t(size >> 8), packets, 0xFF, uint8_t(pgn & 0xFF),
           uint8_t((pgn >> 8) & 0xFF), uint8_t(pgn >> 16)}};
}

// Packet `sequence` of `message`, padded with 0xFF.
Frame Packet(uint8_t sa, const std::vector<uint8_t>& message, uint8_t sequence, uint8_t to = 255) {
  Data d = testing::kAllFF;
  d[0] = sequence;
  for (size_t i = 0; i < 7; ++i) {
    const size_t at = size_t(sequence - 1) * 7 + i;
    if (at < message.size()) d[1 + i] = message[at];
  }
  return {TpDtId(sa, to), d};
}

size_t PacketsOf(const std::vector<uint8_t>& message) {
  return (message.size() + 6) / 7;
}

// The announcement and then every packet, in order.
Frames Bam(uint8_t sa, const std::vector<uint8_t>& message, uint8_t to = 255) {
  Frames f{Announce(sa, uint16_t(message.size()), uint8_t(PacketsOf(message)), 65226, to)};
  for (size_t p = 1; p <= PacketsOf(message); ++p) f.push_back(Packet(sa, message, uint8_t(p), to));
  return f;
}

Frames Join(std::initializer_list<Frames> parts) {
  Frames all;
  for (const Frames& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

// Codes 1, 2, 3 ... n with FMI n % 32, for long messages.
std::vector<Code> Numbered(size_t n) {
  std::vector<Code> codes;
  for (size_t i = 1; i <= n; ++i) codes.push_back({uint32_t(i), uint8_t(i % 32), 0, 1});
  return codes;
}

const std::vector<Code> kThree = {{177, 0, 0, 1}, {161, 2, 0, 3}, {191, 8, 0, 2}};
const std::vector<Code> kTwo = {{3719, 16, 0, 1}, {3251, 0, 0, 4}};

class Tracked {
 public:
  VehicleState state;
  FrameDispatch dispatch{state};
  TroubleCodeTracker& codes = dispatch.Codes();
  uint32_t nowMs = 0;

  // The millisecond counter now, as the dashboard gives it between reads.
  void SetTime(uint32_t ms) {
    nowMs = ms;
    dispatch.AdvanceTo(ms);
  }
  size_t TransfersUnderWay() const { return dispatch.Transport().TransfersUnderWay(); }
  void Feed(const Frame& f) { dispatch.OnFrame(CanFrame{f.id, f.data}, nowMs); }
  void Feed(const Frames& frames) {
    for (const Frame& f : frames) Feed(f);
  }
  std::vector<Code> CodesOf(uint8_t sa) const {
    std::vector<Code> out;
    for (const auto& a : codes.Codes(sa)) out.push_back({a.dtc.spn, a.dtc.fmi, a.dtc.cm, a.dtc.oc});
    return out;
  }
};

// --- One message: the code layout and the filler -----------------------------

struct LayoutCase : NamedRow {
  Data dm1;  // a single-frame DM1 from the engine
  std::vector<Code> codes;
};

const LayoutCase kLayouts[] = {
    {"SpnInTheLowBytes", {0x04, 0xFF, 0x6E, 0x00, 0x03, 0x05, 0xFF, 0xFF}, {{110, 3, 0, 5}}},
    // 0x1234 + 65536 * (0xA4 >> 5) = 332340; FMI 0xA4 & 31 = 4.
    {"SpnTopBitsFromByte5", {0x04, 0xFF, 0x34, 0x12, 0xA4, 0x01, 0xFF, 0xFF}, {{332340, 4, 0, 1}}},
    {"ConversionMethodBit", {0x04, 0xFF, 0x6E, 0x00, 0x03, 0x85, 0xFF, 0xFF}, {{110, 3, 1, 5}}},
    {"HighestOccurrenceCount",
     {0x04, 0xFF, 0x64, 0x00, 0x01, 0x7F, 0xFF, 0xFF},
     {{100, 1, 0, 127}}},
    {"FillerOfZeros", {0x00, 0xFF, 0x00, 0x00, 0x00, 0x00, 0xFF, 0xFF}, {}},
    {"FillerOfOnes", {0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, {}},
    {"Spn524287WithAnotherFmi", {0x00, 0xFF, 0xFF, 0xFF, 0xE2, 0x01, 0xFF, 0xFF}, {}},
    {"SpnZeroWithAnFmi", {0x00, 0xFF, 0x00, 0x00, 0x03, 0x01, 0xFF, 0xFF}, {}},
    // Bytes 7 and 8 are half a code: ignored, whatever they hold.
    {"TrailingHalfCodeIgnored", {0x04, 0xFF, 0x6E, 0x00, 0x03, 0x05, 0x64, 0x00}, {{110, 3, 0, 5}}},
};

class Dm1Layout : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(Dm1Layout, SingleFrameGivesTheCodes) {
  Tracked t;
  t.Feed(Frame{Dm1Id(0), GetParam().dm1});
  EXPECT_TRUE(t.codes.Reporting(0));
  EXPECT_EQ(t.CodesOf(0), GetParam().codes);
  EXPECT_EQ(t.codes.LampStatus(0), GetParam().dm1[0]);
}

INSTANTIATE_TEST_SUITE_P(Table, Dm1Layout, ::testing::ValuesIn(kLayouts), RowName());

// --- Transfers ----------------------------------------------------------------

struct TransferCase : NamedRow {
  Frames frames;
  std::vector<Code> transmission;         // codes of SA 3 afterwards
  std::vector<Code> aftertreatment = {};  // codes of SA 61 afterwards
  size_t underWay = 0;
};

const std::vector<uint8_t> kThreeMsg = Message(kThree);        // 14 bytes, 2 packets
const std::vector<uint8_t> kTwoMsg = Message(kTwo);            // 10 bytes, 2 packets
const std::vector<uint8_t> kFullMsg = Message(Numbered(445));  // 1782 bytes, 255 packets

std::vector<TransferCase> TransferCases() {
  const Frames three = Bam(3, kThreeMsg);
  const Frames full = Bam(3, kFullMsg);
  Frames interleaved;
  const Frames a = Bam(3, kThreeMsg), b = Bam(61, kTwoMsg);
  for (size_t i = 0; i < a.size(); ++i) {
    interleaved.push_back(a[i]);
    interleaved.push_back(b[i]);
  }
  Frames sevenPackets;  // 2 + 6 * 4 = 26 bytes in 4 packets, the rest to 28 bytes
  return {
      {"TwoPackets", three, kThree},
      {"MaxSizeOf255Packets", full, Numbered(445)},
      {"OnePacketIsTooSmallForABam", {Announce(3, 6, 1), Packet(3, Message({kThree[0]}), 1)}, {}},
      {"InterleavedSources", interleaved, kThree, kTwo},
      {"TrailingHalfCodeIgnored",
       Join({{Announce(3, 16, 3)},
             {Packet(3, Message(kThree) /*14*/, 1), Packet(3, Message(kThree), 2),
              Packet(3, Message(kThree), 3)}}),
       kThree},
      {"MissingPacket", {three[0], three[2]}, {}},
      {"RepeatedPacket", {three[0], three[1], three[1], three[2]}, {}},
      {"PacketsOutOfOrder", {three[0], three[2], three[1]}, {}},
      {"PacketNumberTooHigh", {Announce(3, 14, 2), three[1], Packet(3, kThreeMsg, 3)}, {}},
      {"PacketWithoutAnnouncement", {three[1], three[2]}, {}},
      {"UnfinishedTransfer", {three[0], three[1]}, {}, {}, 1},
      {"NewAnnouncementRestarts", Join({{three[0], three[1]}, Bam(3, Message(kTwo))}), kTwo},
      {"OtherPgnEndsTheTransfer", {three[0], three[1], Announce(3, 14, 2, 65227), three[2]}, {}},
      {"PgnTopByteCounts", {Announce(3, 14, 2, 0x1FECA), three[1], three[2]}, {}},
      {"CountDisagreesWithSize", {Announce(3, 14, 3), three[1], three[2]}, {}},
      {"CountTooSmallForSize", {Announce(3, 15, 2), three[1], three[2]}, {}},
      {"Size8Rejected", {Announce(3, 8, 2), three[1], three[2]}, {}},
      {"Size9Accepted",
       {Announce(3, 9, 2), Packet(3, Message({kThree[0]}), 1), Packet(3, Message({kThree[0]}), 2)},
       {kThree[0]}},
      {"Size1786Rejected",
       Join({{Announce(3, 1786, 255)}, Frames(full.begin() + 1, full.end())}),
       {}},
      {"RequestToSendIgnored",
       {{TpCmId(3), {16, 14, 0, 2, 0xFF, 0xCA, 0xFE, 0x00}}, three[1], three[2]},
       {}},
      // The lamps follow a DM1 sent to the instrument cluster: so do the codes.
      {"ToClusterFollowed", Bam(3, kThreeMsg, 23), kThree},
      {"ToEngineIgnored", Bam(3, kThreeMsg, 0), {}},
      // A DM1 passed to the cluster through a connection (RTS control 16,
      // CTS 17 from the cluster, end of message acknowledgement 19) lights
      // no lamp: its codes are not taken either.
      {"ConnectionToClusterIgnored",
       {{TpCmId(3, 23), {16, 14, 0, 2, 0xFF, 0xCA, 0xFE, 0x00}},
        {TpCmId(23, 3), {17, 2, 1, 0xFF, 0xFF, 0xCA, 0xFE, 0x00}},
        Packet(3, kThreeMsg, 1, 23),
        Packet(3, kThreeMsg, 2, 23),
        {TpCmId(23, 3), {19, 14, 0, 2, 0xFF, 0xCA, 0xFE, 0x00}}},
       {}},
      // The announcement to the cluster opens a transfer of its own, which
      // stays under way.
      {"DirectedFramesDoNotDisturbABam",
       {three[0], three[1], Announce(3, 10, 2, 65226, 23), Packet(3, kTwoMsg, 1, 0), three[2]},
       kThree,
       {},
       1},
      {"ReplacedByASingleFrame", Join({three, {Single(3, Message({kTwo[0]}))}}), {kTwo[0]}},
      {"EmptiedByNoCodes",
       Join({three, {Single(3, {0x00, 0xFF, 0x00, 0x00, 0x00, 0x00, 0xFF, 0xFF})}}),
       {}},
  };
}

class Transfer : public ::testing::TestWithParam<TransferCase> {};

TEST_P(Transfer, LeavesTheseCodes) {
  const TransferCase& c = GetParam();
  Tracked t;
  t.Feed(c.frames);
  EXPECT_EQ(t.CodesOf(3), c.transmission);
  EXPECT_EQ(t.CodesOf(61), c.aftertreatment);
  EXPECT_EQ(t.TransfersUnderWay(), c.underWay);
}

INSTANTIATE_TEST_SUITE_P(Table, Transfer, ::testing::ValuesIn(TransferCases()), RowName());

TEST(Transfer, AnySourceEachWithItsOwnList) {
  Tracked t;
  t.Feed(Single(200, Message({{110, 0, 0, 1}})));
  t.Feed(Bam(33, Message(kThree)));
  t.Feed(Single(254, Message({{100, 1, 0, 2}})));
  EXPECT_EQ(t.CodesOf(200), (std::vector<Code>{{110, 0, 0, 1}}));
  EXPECT_EQ(t.CodesOf(33), kThree);
  EXPECT_EQ(t.CodesOf(254), (std::vector<Code>{{100, 1, 0, 2}}));
  EXPECT_FALSE(t.codes.Reporting(0));
}

// One transfer per source, all 256 at once: every announcement first, then
// packet 1 of each, then packet 2 of each.
TEST(Transfer, EverySourceAtOnce) {
  Tracked t;
  for (int pass = 0; pass < 3; ++pass) {
    for (int sa = 0; sa < 256; ++sa) t.Feed(Bam(uint8_t(sa), kThreeMsg)[size_t(pass)]);
  }
  EXPECT_EQ(t.TransfersUnderWay(), 0u);
  for (int sa = 0; sa < 256; ++sa) ASSERT_EQ(t.CodesOf(uint8_t(sa)), kThree) << sa;
}

TEST(Transfer, LampAndFlashBytesOfTheLastMessage) {
  Tracked t;
  t.Feed(Bam(3, Message(kThree, 0x10)));
  EXPECT_EQ(t.codes.LampStatus(3), 0x10);
  EXPECT_EQ(t.codes.FlashStatus(3), 0xFF);
  t.Feed(Single(3, {0x44, 0x7F, 0, 0, 0, 0, 0xFF, 0xFF}));
  EXPECT_EQ(t.codes.LampStatus(3), 0x44);
  EXPECT_EQ(t.codes.FlashStatus(3), 0x7F);
}

TEST(Transfer, DataPageOneIsNotDm1) {
  Tracked t;
  t.Feed(Frame{Dm1Id(0) | 1u << 24, {0x04, 0xFF, 0x6E, 0x00, 0x03, 0x05, 0xFF, 0xFF}});
  EXPECT_FALSE(t.codes.Reporting(0));
}

TEST(Transfer, SelfTestHidesFramesFromTheTracker) {
  Tracked t;
  t.state.selfTest = 1;
  t.Feed(Single(0, Message({{110, 3, 0, 5}})));
  EXPECT_FALSE(t.codes.Reporting(0));
}

TEST(Transfer, ChangesMoveOnlyWhenSomethingChanged) {
  Tracked t;
  t.Feed(Single(0, Message({{110, 3, 0, 5}})));
  const uint64_t first = t.codes.Changes();
  EXPECT_GT(first, 0u);
  t.Feed(Single(0, Message({{110, 3, 0, 5}})));
  EXPECT_EQ(t.codes.Changes(), first) << "the same DM1 again";
  t.Feed(Single(0, Message({{110, 3, 0, 6}})));
  EXPECT_GT(t.codes.Changes(), first) << "the occurrence count moved";
}

TEST(Transfer, RestartForgetsAllAsANewDispatch) {
  Tracked t;
  t.Feed(Single(0, Message({{110, 3, 0, 5}})));
  t.Feed(Single(0, Message({})));  // the code goes to history
  t.Feed(Bam(3, kThreeMsg)[0]);    // a transfer under way
  ASSERT_EQ(t.codes.History().size(), 1u);
  t.dispatch.Restart();
  EXPECT_FALSE(t.codes.Reporting(0));
  EXPECT_TRUE(t.codes.History().empty());
  EXPECT_EQ(t.TransfersUnderWay(), 0u);
  t.Feed(Bam(3, kThreeMsg));
  EXPECT_EQ(t.CodesOf(3), kThree);
}

// --- Time -----------------------------------------------------------------------

// A three-packet BAM (announcement and two packets) fed at these counter
// readings: J1939-21 drops a transfer whose next packet is more than 750 ms
// late, and the counter's wrap is no lateness.
struct PacketTimingCase : NamedRow {
  uint32_t at[3];
  size_t underWayBeforeLast;
  std::vector<Code> codes;
};

const PacketTimingCase kPacketTimings[] = {
    {"NextPacketWithin750MsKeepsTheTransfer", {1000, 1749, 2499}, 1, kThree},
    {"NextPacket751MsLateDropsIt", {1000, 1000, 1751}, 0, {}},
    {"CounterWrapIsNoTimeout", {0xFFFFFF00u, 0xFFFFFF00u, 0x100u}, 1, kThree},
};

class PacketTiming : public ::testing::TestWithParam<PacketTimingCase> {};

TEST_P(PacketTiming, KeepsOrDropsTheTransfer) {
  const PacketTimingCase& c = GetParam();
  Tracked t;
  const Frames f = Bam(3, kThreeMsg);
  ASSERT_EQ(f.size(), 3u);
  for (size_t i = 0; i < f.size(); ++i) {
    t.SetTime(c.at[i]);
    if (i + 1 == f.size()) {
      EXPECT_EQ(t.TransfersUnderWay(), c.underWayBeforeLast);
    }
    t.Feed(f[i]);
  }
  EXPECT_EQ(t.CodesOf(3), c.codes);
}

INSTANTIATE_TEST_SUITE_P(TransferTime, PacketTiming, ::testing::ValuesIn(kPacketTimings),
                         RowName());

TEST(TransferTime, WithoutTimeNothingExpires) {
  Tracked t;
  const Frames f = Bam(3, kThreeMsg);
  t.Feed(f[0]);
  t.Feed(f[1]);
  t.Feed(Single(0, Message({{110, 3, 0, 5}})));
  EXPECT_EQ(t.TransfersUnderWay(), 1u);
  EXPECT_TRUE(t.codes.Reporting(0));
}

TEST(SourceTime, SilentFor3SecondsMovesItsCodesToHistory) {
  Tracked t;
  t.SetTime(10'000);
  t.Feed(Single(0, Message({{110, 3, 0, 5}})));
  t.SetTime(13'000);
  EXPECT_TRUE(t.codes.Reporting(0)) << "exactly 3 s";
  t.SetTime(13'001);
  EXPECT_FALSE(t.codes.Reporting(0));
  EXPECT_TRUE(t.codes.Codes(0).empty());
  ASSERT_EQ(t.codes.History().size(), 1u);
  const auto& past = t.codes.History()[0];
  EXPECT_EQ(past.source, 0);
  EXPECT_EQ(past.dtc.spn, 110u);
  EXPECT_EQ(past.firstSeenMs, 10'000u);
  EXPECT_EQ(past.lastSeenMs, 10'000u);
}

// During self-test no frame reaches the tracker, so no controller can be
// heard: its silence counts only outside self-test.
TEST(SourceTime, SelfTestDoesNotAgeTheCodes) {
  Tracked t;
  t.SetTime(1000);
  t.Feed(Single(0, Message({{110, 3, 0, 5}})));
  t.SetTime(2000);  // 1 s of silence
  t.state.selfTest = 1;
  t.SetTime(2000);
  t.SetTime(60'000);
  EXPECT_TRUE(t.codes.Reporting(0)) << "held back, not silent";
  t.state.selfTest = 0;
  t.SetTime(60'000);
  t.SetTime(62'000);
  EXPECT_TRUE(t.codes.Reporting(0)) << "3 s of silence in all";
  t.SetTime(62'001);
  EXPECT_FALSE(t.codes.Reporting(0));
  ASSERT_EQ(t.codes.History().size(), 1u);
  EXPECT_EQ(t.codes.History()[0].lastSeenMs, 1000u) << "the times shown do not move";
}

// A DM1 every second keeps the controller reporting through any number of
// 3-second spans from its first one.
TEST(SourceTime, RegularMessagesKeepItReporting) {
  Tracked t;
  for (uint32_t ms = 0; ms <= 9000; ms += 1000) {
    t.SetTime(ms);
    t.Feed(Single(0, Message({{110, 3, 0, 5}})));
    t.SetTime(ms + 999);
  }
  EXPECT_TRUE(t.codes.Reporting(0));
  t.SetTime(12'000);
  EXPECT_TRUE(t.codes.Reporting(0));
  t.SetTime(12'001);
  EXPECT_FALSE(t.codes.Reporting(0));
}

TEST(SourceTime, ClearedCodeKeepsFirstAndLastSeen) {
  Tracked t;
  const auto dm1 = Single(11, Message({{789, 2, 0, 1}}));
  const auto none = Single(11, {0x00, 0xFF, 0x00, 0x00, 0x00, 0x00, 0xFF, 0xFF});
  const std::pair<uint32_t, Frame> steps[] = {
      {1000, dm1}, {2000, dm1}, {3000, none}, {4000, dm1}, {5000, none}};
  for (const auto& [ms, frame] : steps) {
    t.SetTime(ms);
    t.Feed(frame);
  }
  ASSERT_EQ(t.codes.History().size(), 1u);
  const auto& past = t.codes.History()[0];
  EXPECT_EQ(past.dtc.spn, 789u);
  EXPECT_EQ(past.firstSeenMs, 1000u);
  EXPECT_EQ(past.lastSeenMs, 4000u);
  EXPECT_EQ(past.spells, 2u);
  EXPECT_TRUE(t.codes.Reporting(11)) << "a DM1 with no code still reports";
}

TEST(SourceTime, ActiveCodeKeepsItsFirstSeenAcrossMessages) {
  Tracked t;
  t.SetTime(500);
  t.Feed(Single(0, Message({{110, 3, 0, 5}})));
  t.SetTime(1500);
  t.Feed(Bam(0, Message({{100, 1, 0, 1}, {110, 3, 0, 6}})));
  ASSERT_EQ(t.codes.Codes(0).size(), 2u);
  EXPECT_EQ(t.codes.Codes(0)[0].firstSeenMs, 1500u);
  EXPECT_EQ(t.codes.Codes(0)[1].firstSeenMs, 500u);
}

// A code that becomes active again leaves the history: the history holds only
// codes not active now. The engine's DM1 as the window would see it: SPN 110
// (0x6E) FMI 16 (0x10), OC 1 then 2, and between the two spells either a DM1
// with no code or three seconds of silence.
struct ReturnCase : NamedRow {
  bool silence;  // else an empty DM1 at 2 s
};

class ActiveAgain : public ::testing::TestWithParam<ReturnCase> {};

TEST_P(ActiveAgain, LeavesTheHistoryAndKeepsItsTimes) {
  Tracked t;
  const Frame first = {Dm1Id(0), {0x04, 0xFF, 0x6E, 0x00, 0x10, 0x01, 0xFF, 0xFF}};
  const Frame again = {Dm1Id(0), {0x04, 0xFF, 0x6E, 0x00, 0x10, 0x02, 0xFF, 0xFF}};
  const Frame none = {Dm1Id(0), {0x00, 0xFF, 0x00, 0x00, 0x00, 0x00, 0xFF, 0xFF}};
  t.SetTime(1000);
  t.Feed(first);
  if (GetParam().silence) {
    t.SetTime(4001);
  } else {
    t.SetTime(2000);
    t.Feed(none);
  }
  ASSERT_EQ(t.codes.History().size(), 1u) << "gone for now";
  const uint64_t historyChanges = t.codes.HistoryChanges();
  t.SetTime(5000);
  t.Feed(again);
  EXPECT_EQ(t.CodesOf(0), (std::vector<Code>{{110, 16, 0, 2}}));
  EXPECT_TRUE(t.codes.History().empty()) << "active again, so no longer earlier";
  EXPECT_GT(t.codes.HistoryChanges(), historyChanges);
  EXPECT_EQ(t.codes.Codes(0)[0].firstSeenMs, 1000u) << "first seen in its first spell";

  t.SetTime(6000);
  t.Feed(none);
  ASSERT_EQ(t.codes.History().size(), 1u);
  EXPECT_EQ(t.codes.History()[0].firstSeenMs, 1000u);
  EXPECT_EQ(t.codes.History()[0].lastSeenMs, 5000u);
  EXPECT_EQ(t.codes.History()[0].spells, 2u);
}

const ReturnCase kReturns[] = {{"AfterADm1WithoutIt", false}, {"AfterThreeSecondsOfSilence", true}};
INSTANTIATE_TEST_SUITE_P(History, ActiveAgain, ::testing::ValuesIn(kReturns), RowName());

// The millisecond counter wraps after about 49.7 days: a code first seen
// before the wrap stays first seen then, whatever the numbers say.
TEST(History, FirstSeenAcrossTheCounterWrap) {
  Tracked t;
  const Frame code = Single(0, Message({{110, 16, 0, 1}}));
  const Frame none = Single(0, {0x00, 0xFF, 0x00, 0x00, 0x00, 0x00, 0xFF, 0xFF});
  const std::pair<uint32_t, Frame> steps[] = {
      {0xFFFFF000u, code}, {0xFFFFF400u, none}, {0x00000100u, code}, {0x00000500u, none}};
  for (const auto& [ms, frame] : steps) {
    t.SetTime(ms);
    t.Feed(frame);
  }
  ASSERT_EQ(t.codes.History().size(), 1u);
  EXPECT_EQ(t.codes.History()[0].firstSeenMs, 0xFFFFF000u);
  EXPECT_EQ(t.codes.History()[0].lastSeenMs, 0x00000100u);
}

TEST(History, HoldsItsCapacityAndDropsTheLeastRecentlySeen) {
  Tracked t;
  const size_t n = TroubleCodeTracker::kHistoryCapacity + 10;
  for (size_t i = 0; i < n; ++i) {
    t.SetTime(uint32_t(1000 * (i + 1)));
    t.Feed(Single(0, Message({{uint32_t(1000 + i), 1, 0, 1}})));
  }
  t.SetTime(uint32_t(1000 * (n + 1)));
  t.Feed(Single(0, {0x00, 0xFF, 0x00, 0x00, 0x00, 0x00, 0xFF, 0xFF}));
  const auto history = t.codes.History();
  ASSERT_EQ(history.size(), TroubleCodeTracker::kHistoryCapacity);
  uint32_t lowest = UINT32_MAX;
  for (const auto& p : history) lowest = std::min(lowest, p.dtc.spn);
  EXPECT_EQ(lowest, 1000u + 10) << "the ten seen longest ago made room";
}

// --- The lamps ------------------------------------------------------------------

// Whatever the tracker and the transport manager see, the six lamp flags and
// the three lamp trackers move exactly as the panel's routing alone moves
// them: every frame of every case above, and lamp changes from the three
// lamp senders.
TEST(Lamps, UnchangedByTheTracker) {
  Frames all;
  for (const TransferCase& c : TransferCases())
    all.insert(all.end(), c.frames.begin(), c.frames.end());
  for (int sa : {0, 3, 11, 254, 255}) {
    for (int lamp : {0x14, 0x00, 0x10, 0x04, 0xFF, 0x24}) {
      const auto source = uint8_t(sa);
      all.push_back(Single(source, Message({{110, 3, 0, 1}}, uint8_t(lamp))));
      const Frames bam = Bam(source, Message(kThree, uint8_t(lamp)));
      all.insert(all.end(), bam.begin(), bam.end());
      const Frames directed = Bam(source, Message(kTwo, uint8_t(lamp ^ 0x14)), 23);
      all.insert(all.end(), directed.begin(), directed.end());
    }
  }
  Tracked with;
  VehicleState alone;
  BamTrackers aloneTrackers;
  for (size_t i = 0; i < all.size(); ++i) {
    with.Feed(all[i]);
    DecodeFrame(j1939::ParseIdentifier(all[i].id), DataBytes(all[i].data), alone, aloneTrackers);
    const VehicleState& a = with.state;
    const VehicleState& b = alone;
    ASSERT_EQ(std::vector<int32_t>({a.engineRedLamp, a.engineAmberLamp, a.transRedLamp,
                                    a.transAmberLamp, a.brakeRedLamp, a.brakeAmberLamp}),
              std::vector<int32_t>({b.engineRedLamp, b.engineAmberLamp, b.transRedLamp,
                                    b.transAmberLamp, b.brakeRedLamp, b.brakeAmberLamp}))
        << "after frame " << i;
    for (SourceGroup g : {SourceGroup::engine, SourceGroup::transmission, SourceGroup::brakes}) {
      ASSERT_EQ(with.dispatch.LampTracker(g).packetCount, aloneTrackers[g].packetCount) << i;
      ASSERT_EQ(with.dispatch.LampTracker(g).pgn, aloneTrackers[g].pgn) << i;
    }
  }
  EXPECT_GT(with.codes.Changes(), 0u);
  EXPECT_EQ(with.dispatch.FramesDecoded(), all.size());
}

// --- The receive counters -------------------------------------------------------

TEST(ReceiveCounters, CountBytesWindowsRepliesAndTheLastFrame) {
  testing::StreamFixture f;
  f.stream.SetTime(100);
  f.Feed(testing::kExampleEec1);
  f.stream.SetTime(200);
  f.FeedText("AT DV=12.6V\r\nOK\r\n");
  f.state.selfTest = 1;
  f.Feed(testing::kExampleEec1);
  EXPECT_EQ(f.stream.BytesReceived(), 20u + 17u + 20u);
  EXPECT_EQ(f.stream.WindowsPassed(), 2u) << "self-test windows pass too";
  EXPECT_EQ(f.dispatch.FramesDecoded(), 1u);
  EXPECT_EQ(f.stream.VoltageReplies(), 1u);
  EXPECT_EQ(f.dispatch.LastFrameMs(), 100u);
}

}  // namespace
}  // namespace dashvell
