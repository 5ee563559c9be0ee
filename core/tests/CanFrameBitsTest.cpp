// Bits of an extended CAN data frame on the wire, and the bus load meter.
// Worked out by hand from the frame layout of ISO 11898-1 (CAN 2.0B): SOF 1,
// identifier A 11, SRR 1, IDE 1, identifier B 18, RTR 1, r1 r0 2, DLC 4,
// data 8 n, CRC 15 (all stuffed), then CRC delimiter 1, ACK 2, EOF 7 and
// intermission 3: 67 + 8 n bits before stuffing.
#include <gtest/gtest.h>

#include <cstdint>

#include "core/BusLoadMeter.h"
#include "core/CanFrameBits.h"
#include "core/tests/CanFrames.h"
#include "tests/support/NamedRows.h"

namespace dashvell {
namespace {

using dashvell::PrintTo;

TEST(FrameBits, WithoutStuffingAndAtWorst) {
  EXPECT_EQ(ExtendedFrameUnstuffedBits(0), 67);
  EXPECT_EQ(ExtendedFrameUnstuffedBits(8), 131);
  // No data: 54 stuffed bits, one stuff bit after the first 5 and one after
  // each 4 more: 1 + 49 / 4 = 13.
  EXPECT_EQ(ExtendedFrameMaxBits(0), 80);
  // Eight bytes: 118 stuffed bits, 1 + 113 / 4 = 29.
  EXPECT_EQ(ExtendedFrameMaxBits(8), 160);
}

TEST(StuffedBitStream, Crc15OfTheCheckString) {
  // The CRC catalogue's check value of CRC-15/CAN over ASCII "123456789".
  StuffedBitStream s;
  for (char c : {'1', '2', '3', '4', '5', '6', '7', '8', '9'}) s.Put(uint8_t(c), 8);
  EXPECT_EQ(s.Crc(), 0x059E);
}

struct StuffCase : NamedRow {
  uint32_t bits;
  int width;
  int stuffBits;
};

const StuffCase kStuffing[] = {
    {"FourEqualBitsNeedNone", 0b0000, 4, 0},
    {"FiveEqualBitsNeedOne", 0b00000, 5, 1},
    {"AlternatingNeedsNone", 0b1010101010101010, 16, 0},
    // 0 0 0 0 0 [1] 1 1 1 1 [0] 1: the stuffed 1 begins the run of ones.
    {"TheStuffBitCountsInTheNextRun", 0b0000011111, 10, 2},
    // 0 0 0 0 0 [1] 0 0 0 0 0 [1] 0 0 0.
    {"ThirteenZeros", 0, 13, 2},
    // The worst case: 0 0 0 0 0 [1] 1 1 1 1 [0] 0 0 0 0 [1] 1 1 1 1 [0].
    {"RunsOfFourAfterEachStuffBit", 0b00000111100001111, 17, 4},
};

class Stuffing : public ::testing::TestWithParam<StuffCase> {};

TEST_P(Stuffing, StuffBitsInserted) {
  const StuffCase& c = GetParam();
  StuffedBitStream s;
  s.Put(c.bits, c.width);
  EXPECT_EQ(s.StuffBits(), c.stuffBits);
}

INSTANTIATE_TEST_SUITE_P(CanFrameBits, Stuffing, ::testing::ValuesIn(kStuffing), RowName());

struct FrameCase : NamedRow {
  CanFrame frame;
  int bits;
};

// The first row bit by bit, 78 stuffed bits (CRC by long division of the 63
// bits before it, followed by 15 zeros, by the generator 0x4599 with its top
// bit, 1100010110011001):
//   SOF 0 | A 11000111010 | SRR 1 IDE 1 | B 100000000011111001 | RTR r1 r0 000
//   | DLC 0011 | E5 11100101 | FE 11111110 | 00 00000000 | CRC 100001111010010
// Counted from SOF as bit 1, five equal bits end at bits 20 (zeros of B),
// 29 (ones of B), 37 (RTR to DLC), 41 (the stuffed 1, DLC's ones and E5's
// first two), 51 (E5's last 1 and FE's first four) and 59 (FE's last 0 and
// four of the 00): 6 stuff bits, 67 + 24 + 6 = 97. The other rows by the
// same worksheet.
const FrameCase kFrames[] = {
    {"EngineHoursRequestFrom249", FrameOf(0x18EA00F9, {0xE5, 0xFE, 0x00}), 97},
    {"AddressClaimedFrom249", FrameOf(0x18EEFFF9, {0x02, 0x00, 0x00, 0x00, 0x00, 0x81, 0x00, 0x80}),
     145},
    {"Eec1AllNotAvailable", FrameOf(0x0CF00400, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}),
     147},
    {"IdentifierZeroNoData", FrameOf(0x00000000, {}), 74},
    {"IdentifierZeroEightZeros", FrameOf(0x00000000, {0, 0, 0, 0, 0, 0, 0, 0}), 150},
};

class FrameOnTheWire : public ::testing::TestWithParam<FrameCase> {};

TEST_P(FrameOnTheWire, BitsWithItsOwnStuffBits) {
  const FrameCase& c = GetParam();
  EXPECT_EQ(ExtendedFrameBits(c.frame), c.bits);
  EXPECT_GE(c.bits, ExtendedFrameUnstuffedBits(c.frame.length));
  EXPECT_LE(c.bits, ExtendedFrameMaxBits(c.frame.length));
}

INSTANTIATE_TEST_SUITE_P(CanFrameBits, FrameOnTheWire, ::testing::ValuesIn(kFrames), RowName());

// 97 bits a frame (the request above), one frame every 8 ms from 0 to
// 992 ms: 125 frames, 12125 bits in the second from 0 to 1000 ms, 4.85 % of
// 250 kbit/s. From 1100 ms the window is 100 to 1100 ms and the 13 frames
// of 0 to 96 ms have left it: 112 frames, 10864 bits, 4.3456 %.
class BusLoad : public ::testing::Test {
 protected:
  BusLoadMeter meter;
  const CanFrame request = FrameOf(0x18EA00F9, {0xE5, 0xFE, 0x00});
  void FeedOneSecond() {
    for (uint32_t t = 0; t < 1000; t += 8) meter.Add(request, t);
  }
};

TEST_F(BusLoad, OverTheLastWholeSecond) {
  FeedOneSecond();
  EXPECT_EQ(meter.FramesPerSecond(1000), 125.0);
  EXPECT_DOUBLE_EQ(meter.LoadPercent(1000, 250000), 4.85);
  // The bucket from 1000 ms on is not complete: still the same second.
  EXPECT_EQ(meter.FramesPerSecond(1099), 125.0);
  EXPECT_EQ(meter.FramesPerSecond(1100), 112.0);
  EXPECT_DOUBLE_EQ(meter.LoadPercent(1100, 250000), 4.3456);
  EXPECT_DOUBLE_EQ(meter.LoadPercent(1100, 500000), 2.1728);
}

TEST_F(BusLoad, TheFillingBucketWaitsAndSilenceEmptiesTheWindow) {
  FeedOneSecond();
  meter.Add(request, 1000);
  meter.Add(request, 1050);
  EXPECT_EQ(meter.FramesPerSecond(1099), 125.0);
  EXPECT_EQ(meter.FramesPerSecond(1100), 114.0);  // 112 and the two new
  EXPECT_EQ(meter.FramesPerSecond(2099), 2.0);
  EXPECT_EQ(meter.FramesPerSecond(2100), 0.0);
  EXPECT_EQ(meter.LoadPercent(60000, 250000), 0.0);
}

TEST_F(BusLoad, NoLoadWithoutABitRate) {
  FeedOneSecond();
  EXPECT_EQ(meter.LoadPercent(1000, 0), 0.0);
}

}  // namespace
}  // namespace dashvell
