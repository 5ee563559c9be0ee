/*
 * Checks two paths by which DM1 lamp status reaches VehicleState. One is ApplyLampStatus, which
 * decodes one status byte into one source group's red and amber lamps; each lamp row runs for
 * engine, transmission and brakes on a fresh state. The other is the per-group BamTrackers that
 * OnTransportConnect and OnTransportData keep for broadcast transfers. Each transfer row replays
 * its frames in order, then checks the transmission lamps, its tracker, and that no other group
 * lit a lamp.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/DiagnosticLamps.h"
#include "core/tests/StreamFixture.h"
#include "tests/support/NamedRows.h"

namespace dashvell {
namespace {

using testing::Data;

// Status is a DM1 lamp byte with red in bits 6-5 and amber in bits 4-3. The Before fields seed the
// group's own pair so a row can show a lamp being kept: 0x24 puts 10 in red's bits and 01 in
// amber's, so red keeps its 1 and amber turns on.
struct LampCase : NamedRow {
  uint8_t status;
  int32_t redBefore, amberBefore;
  int32_t red, amber;
};

const LampCase kLampBytes[] = {
    {"RedAndAmberOn", 0x14, 0, 0, 1, 1},
    {"BothOff", 0x00, 1, 1, 0, 0},
    {"AllNotAvailableLeavesBoth", 0xFF, 1, 0, 1, 0},
    {"BothNotAvailableLeavesBoth", 0x3C, 0, 1, 0, 1},
    {"RedErrorLeavesItAmberOn", 0x24, 1, 0, 1, 1},
    {"RedOnAmberOff", 0x10, 0, 1, 1, 0},
    {"MalfunctionAndProtectIgnored", 0xC3, 1, 1, 0, 0},
};

class LampStatus : public ::testing::TestWithParam<LampCase> {};

TEST_P(LampStatus, EachGroupOnlyItsOwnPair) {
  const LampCase& c = GetParam();
  for (SourceGroup g : {SourceGroup::engine, SourceGroup::transmission, SourceGroup::brakes}) {
    VehicleState s;
    const LampPair own = LampPairOf(g);
    // LampPairOf gives member pointers into VehicleState, so the same row reaches whichever
    // group's pair is under test.
    s.*own.red = c.redBefore;
    s.*own.amber = c.amberBefore;
    ApplyLampStatus(s, g, c.status);
    EXPECT_EQ(s.*own.red, c.red) << int(g);
    EXPECT_EQ(s.*own.amber, c.amber) << int(g);
    // The check relies on a fresh VehicleState holding every other lamp at zero, so a sum above
    // the own pair's expected values shows that a lamp of another group was written.
    const int32_t lit = s.engineRedLamp + s.engineAmberLamp + s.transRedLamp + s.transAmberLamp +
                        s.brakeRedLamp + s.brakeAmberLamp;
    EXPECT_EQ(lit, c.red + c.amber) << "another group's lamp changed, group " << int(g);
  }
}

INSTANTIATE_TEST_SUITE_P(Dm1, LampStatus, ::testing::ValuesIn(kLampBytes), RowName());

// TP.CM and TP.DT data bytes.
Data Bam(uint16_t size, uint8_t packets, uint32_t pgn) {
  // Control 32 marks a broadcast announcement. Size follows low byte first, then the packet count,
  // a 0xFF byte, and the PGN in three bytes low first, so Bam(14, 2, 65226) is 32 14 0 2 FF CA FE
  // 00.
  return {32,   uint8_t(size), uint8_t(size >> 8), packets,
          0xFF, uint8_t(pgn),  uint8_t(pgn >> 8),  uint8_t(pgn >> 16)};
}
// The sequence number leads; the next byte is where a DM1's lamp status byte sits in its first
// packet, and the rest are fixed filler.
Data Packet(uint8_t sequence, uint8_t lampStatus) {
  return {sequence, lampStatus, 0xFF, 0x00, 0x01, 0x02, 0x03, 0x04};
}

struct Step {
  enum Kind { kConnect, kData } kind;
  SourceGroup group;
  Data data;
};

constexpr SourceGroup kTrans = SourceGroup::transmission;
constexpr SourceGroup kEngine = SourceGroup::engine;

struct BamCase : NamedRow {
  std::vector<Step> steps;
  int32_t transRed, transAmber;  // both start at 0
  // {0, 0} means no transfer is being followed; otherwise the tracker holds the announced packet
  // count and PGN.
  BamTracker transTracker;       // after the last step
};

// The rows expect only packet 1 of an announced DM1 from the same group to set lamps, and a later
// packet 1 to apply again while the tracker holds. The last packet clears the tracker, and a
// non-BAM control byte (16) or another PGN leaves no DM1 followed. The PGN's third byte is
// dropped, so 0x03FECA counts as 65226.
const BamCase kBamCases[] = {
    {"FirstPacketSetsLamps",
     {{Step::kConnect, kTrans, Bam(14, 2, 65226)}, {Step::kData, kTrans, Packet(1, 0x10)}},
     1,
     0,
     {2, 65226}},
    {"LastPacketEndsTheTransfer",
     {{Step::kConnect, kTrans, Bam(14, 2, 65226)},
      {Step::kData, kTrans, Packet(1, 0x10)},
      {Step::kData, kTrans, Packet(2, 0x14)}},
     1,
     0,
     {0, 0}},
    {"PacketOneAfterTheEndChangesNothing",
     {{Step::kConnect, kTrans, Bam(14, 2, 65226)},
      {Step::kData, kTrans, Packet(1, 0x10)},
      {Step::kData, kTrans, Packet(2, 0xFF)},
      {Step::kData, kTrans, Packet(1, 0x14)}},
     1,
     0,
     {0, 0}},
    {"NoAnnouncementNoLamps", {{Step::kData, kTrans, Packet(1, 0x14)}}, 0, 0, {0, 0}},
    {"RequestToSendIgnored",
     {{Step::kConnect, kTrans, Data{16, 14, 0, 2, 0xFF, 0xCA, 0xFE, 0x00}},
      {Step::kData, kTrans, Packet(1, 0x14)}},
     0,
     0,
     {0, 0}},
    {"OtherPgnReplacesPendingDm1",
     {{Step::kConnect, kTrans, Bam(14, 2, 65226)},
      {Step::kConnect, kTrans, Bam(20, 3, 65227)},
      {Step::kData, kTrans, Packet(1, 0x14)}},
     0,
     0,
     {3, 65227}},
    {"NewAnnouncementRestartsTransfer",
     {{Step::kConnect, kTrans, Bam(30, 5, 65226)},
      {Step::kConnect, kTrans, Bam(14, 2, 65226)},
      {Step::kData, kTrans, Packet(5, 0x00)}},
     0,
     0,
     {2, 65226}},
    {"SinglePacketStaysFollowed",
     {{Step::kConnect, kTrans, Bam(8, 1, 65226)},
      {Step::kData, kTrans, Packet(1, 0x14)},
      {Step::kData, kTrans, Packet(1, 0x04)}},
     0,
     1,
     {1, 65226}},
    {"MiddlePacketChangesNothing",
     {{Step::kConnect, kTrans, Bam(30, 5, 65226)}, {Step::kData, kTrans, Packet(3, 0x14)}},
     0,
     0,
     {5, 65226}},
    {"RepeatedPacketOneAppliesAgain",
     {{Step::kConnect, kTrans, Bam(30, 5, 65226)},
      {Step::kData, kTrans, Packet(1, 0x14)},
      {Step::kData, kTrans, Packet(1, 0x00)}},
     0,
     0,
     {5, 65226}},
    {"TopPgnByteIgnored",
     {{Step::kConnect, kTrans, Bam(14, 2, 0x03FECA)}, {Step::kData, kTrans, Packet(1, 0x14)}},
     1,
     1,
     {2, 65226}},
    {"AnotherGroupsTransferIsNotFollowed",
     {{Step::kConnect, kEngine, Bam(14, 2, 65226)}, {Step::kData, kTrans, Packet(1, 0x14)}},
     0,
     0,
     {0, 0}},
};

class BroadcastTransfer : public ::testing::TestWithParam<BamCase> {};

TEST_P(BroadcastTransfer, Transmission) {
  const BamCase& c = GetParam();
  VehicleState s;
  BamTrackers trackers;
  // Steps share one trackers object and run in row order, because each announcement changes what
  // the packets after it mean.
  for (const Step& step : c.steps) {
    if (step.kind == Step::kConnect) {
      OnTransportConnect(trackers, step.group, step.data);
    } else {
      OnTransportData(trackers, s, step.group, step.data);
    }
  }
  EXPECT_EQ(s.transRedLamp, c.transRed);
  EXPECT_EQ(s.transAmberLamp, c.transAmber);
  EXPECT_EQ(trackers[kTrans].packetCount, c.transTracker.packetCount);
  EXPECT_EQ(trackers[kTrans].pgn, c.transTracker.pgn);
  EXPECT_EQ(s.engineRedLamp + s.engineAmberLamp + s.brakeRedLamp + s.brakeAmberLamp, 0);
}

INSTANTIATE_TEST_SUITE_P(Bam, BroadcastTransfer, ::testing::ValuesIn(kBamCases), RowName());

}  // namespace
}  // namespace dashvell
