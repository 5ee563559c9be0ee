// The transport manager on its own: whole BAM transfers (J1939-21: TP.CM
// control 32, size in bytes 2-3, packet count in byte 4, PGN in bytes 6-8;
// TP.DT sequence from 1, then 7 message bytes) handed to its listeners with
// their sender, destination and PGN.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "core/TransportManager.h"
#include "core/j1939/Identifier.h"

namespace dashvell {
namespace {

using Data = std::array<uint8_t, 8>;

struct Heard final : TransportListener {
  struct Message {
    uint32_t pgn;
    uint8_t source, destination;
    std::vector<uint8_t> bytes;
    bool operator==(const Message&) const = default;
  };
  std::vector<Message> messages;
  void OnTransportMessage(const TransportMessage& m) override {
    messages.push_back({m.pgn, m.source, m.destination, {m.bytes.begin(), m.bytes.end()}});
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

}  // namespace
}  // namespace dashvell
