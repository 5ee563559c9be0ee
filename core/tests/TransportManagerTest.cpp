// The transport manager on its own: whole BAM transfers (J1939-21: TP.CM
// control 32, size in bytes 2-3, packet count in byte 4, PGN in bytes 6-8;
// TP.DT sequence from 1, then 7 message bytes) and connection-mode transfers
// observed between two controllers (RTS control 16 laid out as a BAM with
// byte 5 the most packets per CTS; CTS control 17, byte 2 the packets
// cleared, byte 3 the next one; end of message acknowledgement control 19
// as the RTS; abort control 255, byte 2 the reason; the PGN in bytes 6-8 of
// each) handed to its listeners with their sender, destination and PGN.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/TransportManager.h"
#include "core/j1939/Identifier.h"
#include "tests/support/NamedRows.h"

namespace dashvell {
namespace {

using Data = std::array<uint8_t, 8>;

struct Heard final : TransportListener {
  struct Message {
    uint32_t pgn;
    uint8_t source, destination;
    std::vector<uint8_t> bytes;
    TransferMode mode = TransferMode::kBroadcast;
    uint32_t atMs = 0;
    bool operator==(const Message&) const = default;
  };
  std::vector<Message> messages;
  void OnTransportMessage(const TransportMessage& m) override {
    messages.push_back(
        {m.pgn, m.source, m.destination, {m.bytes.begin(), m.bytes.end()}, m.mode, m.atMs});
  }
};

class TransportManaging : public ::testing::Test {
 protected:
  TransportManager manager;
  Heard heard;
  void SetUp() override { manager.Subscribe(&heard); }

  void Frame(uint8_t pf, uint8_t to, uint8_t from, const Data& d) {
    manager.OnFrame(j1939::ParseIdentifier(J1939Id(7, uint32_t(pf) << 8 | to, from)), DataBytes(d));
  }
  // A 10-byte message 1..10 of PGN 65226 (0xFECA) in two packets.
  void Announce(uint8_t from, uint8_t to) {
    Frame(0xEC, to, from, {32, 10, 0, 2, 0xFF, 0xCA, 0xFE, 0});
  }
  void Packet(uint8_t from, uint8_t to, uint8_t sequence) {
    if (sequence == 1) Frame(0xEB, to, from, {1, 1, 2, 3, 4, 5, 6, 7});
    if (sequence == 2) Frame(0xEB, to, from, {2, 8, 9, 10, 0xFF, 0xFF, 0xFF, 0xFF});
  }
};

const std::vector<uint8_t> kTen = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};

TEST_F(TransportManaging, BroadcastAndDirectedTransfersOfOneSenderAreApart) {
  Announce(3, 255);
  Announce(3, 23);
  Packet(3, 255, 1);
  Packet(3, 23, 1);
  Packet(3, 23, 2);
  Packet(3, 255, 2);
  EXPECT_EQ(heard.messages,
            (std::vector<Heard::Message>{{65226, 3, 23, kTen}, {65226, 3, 255, kTen}}));
  EXPECT_EQ(manager.TransfersUnderWay(), 0u);
}

TEST_F(TransportManaging, TheLongestWaitingDirectedTransferGivesWay) {
  // One more directed transfer than there are slots, each a millisecond
  // after the last: the first one announced is dropped.
  const int n = int(TransportManager::kDirectedSlots) + 1;
  for (int i = 0; i < n; ++i) {
    manager.AdvanceTo(uint32_t(i));
    Announce(uint8_t(100 + i), 23);
  }
  EXPECT_EQ(manager.TransfersUnderWay(), TransportManager::kDirectedSlots);
  for (int i = 0; i < n; ++i) {
    Packet(uint8_t(100 + i), 23, 1);
    Packet(uint8_t(100 + i), 23, 2);
  }
  ASSERT_EQ(heard.messages.size(), TransportManager::kDirectedSlots);
  EXPECT_EQ(heard.messages.front().source, 101);
  EXPECT_EQ(heard.messages.back().source, 100 + n - 1);
}

TEST_F(TransportManaging, LateDirectedPacketDropsTheTransfer) {
  manager.AdvanceTo(1000);
  Announce(3, 23);
  manager.AdvanceTo(1751);  // J1939-21's Tr: 750 ms
  Packet(3, 23, 1);
  Packet(3, 23, 2);
  EXPECT_TRUE(heard.messages.empty());
}

TEST_F(TransportManaging, UnsubscribedListenerHearsNothing) {
  manager.Unsubscribe(&heard);
  Announce(3, 255);
  Packet(3, 255, 1);
  Packet(3, 255, 2);
  EXPECT_TRUE(heard.messages.empty());
}

// --- Connection mode, observed between two other controllers ----------------

// One frame on the bus at a moment: PDU format, destination, source, data.
struct Step {
  uint32_t ms;
  uint8_t pf, to, from;
  Data data;
};
using Steps = std::vector<Step>;

// The transmission (3) sends a 20-byte message of Proprietary A (PGN 61184 =
// 0xEF00, PDU1: bytes 6-8 read 00 EF 00) to the body controller (33) in
// three packets: bytes 0x10 to 0x23, the last packet filled out with 0xFF.
constexpr uint8_t kTm = 3, kBody = 33;
const std::vector<uint8_t> kTwenty = {0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x18, 0x19,
                                      0x1A, 0x1B, 0x1C, 0x1D, 0x1E, 0x1F, 0x20, 0x21, 0x22, 0x23};

Step Rts(uint32_t ms = 0, uint8_t maxPerCts = 0xFF, uint16_t size = 20, uint8_t packets = 3) {
  return {ms,
          0xEC,
          kBody,
          kTm,
          {16, uint8_t(size), uint8_t(size >> 8), packets, maxPerCts, 0x00, 0xEF, 0x00}};
}
Step Cts(uint8_t count, uint8_t next, uint32_t ms = 0) {
  return {ms, 0xEC, kTm, kBody, {17, count, next, 0xFF, 0xFF, 0x00, 0xEF, 0x00}};
}
Step Eoma(uint32_t ms = 0) {
  return {ms, 0xEC, kTm, kBody, {19, 20, 0, 3, 0xFF, 0x00, 0xEF, 0x00}};
}
// An abort (reason 3: a timeout) from `from` to `to`, of PGN 0xEF00 unless
// said otherwise.
Step Abort(uint8_t from, uint8_t to, uint8_t pgnMiddle = 0xEF) {
  return {0, 0xEC, to, from, {255, 3, 0xFF, 0xFF, 0xFF, 0x00, pgnMiddle, 0x00}};
}
Step Dt(uint8_t sequence, uint32_t ms = 0) {
  Data d{sequence, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  for (size_t i = 0; i < 7; ++i) {
    const size_t at = size_t(sequence - 1) * 7 + i;
    if (at < kTwenty.size()) d[1 + i] = kTwenty[at];
  }
  return {ms, 0xEB, kBody, kTm, d};
}
// Packet 2 as it went wrong the first time (the responder asks again).
Step GarbledDt2() {
  return {0, 0xEB, kBody, kTm, {2, 0, 0, 0, 0, 0, 0, 0}};
}

const Heard::Message kDelivered{61184, kTm, kBody, kTwenty, TransferMode::kConnection};

struct ConnectionCase : NamedRow {
  Steps steps;
  std::vector<Heard::Message> heard = {};
  size_t underWay = 0;
};

std::vector<ConnectionCase> ConnectionCases() {
  const Steps whole = {Rts(), Cts(3, 1), Dt(1), Dt(2), Dt(3), Eoma()};
  // A BAM of the transmission (10 bytes 1..10 of DM1, PGN 65226) to everyone,
  // its frames between the connection's.
  const Step bam = {0, 0xEC, 255, kTm, {32, 10, 0, 2, 0xFF, 0xCA, 0xFE, 0}};
  const Step bam1 = {0, 0xEB, 255, kTm, {1, 1, 2, 3, 4, 5, 6, 7}};
  const Step bam2 = {0, 0xEB, 255, kTm, {2, 8, 9, 10, 0xFF, 0xFF, 0xFF, 0xFF}};
  return {
      {"WholeMessageAtTheAcknowledgement", whole, {kDelivered}},
      {"NothingBeforeTheAcknowledgement", {Rts(), Cts(3, 1), Dt(1), Dt(2), Dt(3)}, {}, 1},
      {"ClearedTwoThenOne",
       {Rts(0, 2), Cts(2, 1), Dt(1), Dt(2), Cts(1, 3), Dt(3), Eoma()},
       {kDelivered}},
      {"HeldOpenThenCleared",
       {Rts(), Cts(0, 0xFF), Cts(0, 0xFF), Cts(3, 1), Dt(1), Dt(2), Dt(3), Eoma()},
       {kDelivered}},
      {"PacketsSentAgainAfterACtsAskingAgain",
       {Rts(), Cts(3, 1), Dt(1), GarbledDt2(), Dt(3), Cts(2, 2), Dt(2), Dt(3), Eoma()},
       {kDelivered}},
      {"MissedPacketAskedAgain",
       {Rts(), Cts(3, 1), Dt(1), Dt(3), Cts(2, 2), Dt(2), Dt(3), Eoma()},
       {kDelivered}},
      {"MissedPacketNeverDelivered", {Rts(), Cts(3, 1), Dt(1), Dt(3), Eoma()}, {}},
      {"CtsPastWhatWasSeenEndsIt", {Rts(), Cts(1, 1), Dt(1), Cts(2, 3), Dt(3), Eoma()}, {}, 0},
      {"AbortedByTheResponder", {Rts(), Cts(3, 1), Dt(1), Abort(kBody, kTm), Dt(2), Dt(3), Eoma()}},
      {"AbortedByTheOriginator",
       {Rts(), Cts(3, 1), Dt(1), Abort(kTm, kBody), Dt(2), Dt(3), Eoma()}},
      {"AbortOfAnotherGroupIgnored",
       {Rts(), Cts(3, 1), Dt(1), Abort(kBody, kTm, 0xEE), Dt(2), Dt(3), Eoma()},
       {kDelivered}},
      {"AcknowledgementOfAnotherGroupIgnored",
       {Rts(),
        Cts(3, 1),
        Dt(1),
        Dt(2),
        Dt(3),
        {0, 0xEC, kTm, kBody, {19, 20, 0, 3, 0xFF, 0x00, 0xEE, 0x00}}},
       {},
       1},
      {"NewRequestStartsAgain",
       {Rts(), Cts(3, 1), Dt(1), Dt(2), Rts(), Cts(3, 1), Dt(1), Dt(2), Dt(3), Eoma()},
       {kDelivered}},
      {"RequestToEveryoneIsNoConnection",
       {{0, 0xEC, 255, kTm, {16, 20, 0, 3, 0xFF, 0x00, 0xEF, 0x00}}},
       {},
       0},
      {"Size8Rejected", {Rts(0, 0xFF, 8, 2)}, {}, 0},
      {"CountDisagreesWithSize", {Rts(0, 0xFF, 20, 4)}, {}, 0},
      {"Size1786Rejected", {Rts(0, 0xFF, 1786, 255)}, {}, 0},
      {"Size1785Accepted", {Rts(0, 0xFF, 1785, 255)}, {}, 1},
      // The BAM is whole at its last packet; the connection at its
      // acknowledgement.
      {"InterleavedWithABamOfTheSameSender",
       {Rts(), bam, Cts(3, 1), Dt(1), bam1, Dt(2), bam2, Dt(3), Eoma()},
       {{65226, kTm, 255, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}}, kDelivered}},
      // Tr is 750 ms for every frame of the connection: packets, clearances
      // and holds.
      {"QuietFor750msKeepsIt",
       {Rts(1000), Cts(3, 1, 1750), Dt(1, 2500), Dt(2, 3250), Dt(3, 4000), Eoma(4750)},
       {{61184, kTm, kBody, kTwenty, TransferMode::kConnection, 4750}}},
      {"QuietFor751msDropsIt",
       {Rts(1000), Cts(3, 1, 1500), Dt(1, 2000), Dt(2, 2751), Dt(3, 2800), Eoma(2900)},
       {},
       0},
      {"HoldsKeepItOpen",
       {Rts(1000), Cts(0, 0xFF, 1500), Cts(0, 0xFF, 2000), Cts(0, 0xFF, 2500), Cts(3, 1, 3000),
        Dt(1, 3100), Dt(2, 3100), Dt(3, 3100), Eoma(3200)},
       {{61184, kTm, kBody, kTwenty, TransferMode::kConnection, 3200}}},
      {"NoAcknowledgementFor751msDropsIt",
       {Rts(1000), Cts(3, 1, 1000), Dt(1, 1000), Dt(2, 1000), Dt(3, 1000), Eoma(1751)},
       {},
       0},
  };
}

class Connection : public TransportManaging,
                   public ::testing::WithParamInterface<ConnectionCase> {};

TEST_P(Connection, DeliversTheseMessages) {
  for (const Step& s : GetParam().steps) {
    if (s.ms != 0) manager.AdvanceTo(s.ms);
    Frame(s.pf, s.to, s.from, s.data);
  }
  EXPECT_EQ(heard.messages, GetParam().heard);
  EXPECT_EQ(manager.TransfersUnderWay(), GetParam().underWay);
}

INSTANTIATE_TEST_SUITE_P(Table, Connection, ::testing::ValuesIn(ConnectionCases()), RowName());

// Both directions between two controllers at once, and a second responder of
// the same originator: each connection apart.
TEST_F(TransportManaging, ConnectionsOfOnePairAndOneOriginatorAreApart) {
  auto steps = [](uint8_t from, uint8_t to) {
    const Data rts{16, 10, 0, 2, 0xFF, 0x00, 0xEF, 0x00};
    const Data cts{17, 2, 1, 0xFF, 0xFF, 0x00, 0xEF, 0x00};
    const Data eoma{19, 10, 0, 2, 0xFF, 0x00, 0xEF, 0x00};
    return Steps{{0, 0xEC, to, from, rts},
                 {0, 0xEC, from, to, cts},
                 {0, 0xEB, to, from, {1, from, 2, 3, 4, 5, 6, 7}},
                 {0, 0xEB, to, from, {2, 8, 9, to, 0xFF, 0xFF, 0xFF, 0xFF}},
                 {0, 0xEC, from, to, eoma}};
  };
  const Steps a = steps(3, 33), b = steps(33, 3), c = steps(3, 0);
  for (size_t i = 0; i < a.size(); ++i) {
    for (const Steps* s : {&a, &b, &c}) Frame((*s)[i].pf, (*s)[i].to, (*s)[i].from, (*s)[i].data);
  }
  auto message = [](uint8_t from, uint8_t to) {
    return Heard::Message{
        61184, from, to, {from, 2, 3, 4, 5, 6, 7, 8, 9, to}, TransferMode::kConnection};
  };
  EXPECT_EQ(heard.messages,
            (std::vector<Heard::Message>{message(3, 33), message(33, 3), message(3, 0)}));
}

}  // namespace
}  // namespace dashvell
