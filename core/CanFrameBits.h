// What an extended CAN data frame (CAN 2.0B, 29-bit identifier) costs on the
// wire, in bit times: its fixed fields, its data, and the stuff bits its
// sender inserts. From start of frame to the end of the CRC a sender puts in
// one bit of the other level after five equal ones; the CRC delimiter, the
// acknowledgement, end of frame and the 3-bit intermission are not stuffed.
#pragma once

#include <cstdint>

#include "core/j1939/Frame.h"

namespace dashvell {

// Start of frame 1, identifier A 11, SRR 1, IDE 1, identifier B 18, RTR 1,
// r1 and r0 2, data length code 4, CRC 15: the stuffed fields besides data.
inline constexpr int kExtendedStuffedBits = 54;
// CRC delimiter 1, ACK slot and delimiter 2, end of frame 7, intermission 3.
inline constexpr int kExtendedTrailerBits = 13;

// Without stuff bits: 67 + 8 n.
constexpr int ExtendedFrameUnstuffedBits(int dataBytes) {
  return kExtendedStuffedBits + 8 * dataBytes + kExtendedTrailerBits;
}

// At most: the first stuff bit after five bits and one after every four more
// when the levels fall worst (each stuff bit begins a run that four more
// bits of its level complete). 80 bits for no data, 160 for eight bytes.
constexpr int ExtendedFrameMaxBits(int dataBytes) {
  const int stuffed = kExtendedStuffedBits + 8 * dataBytes;
  return ExtendedFrameUnstuffedBits(dataBytes) + (stuffed - 1) / 4;
}

// This frame's bits exactly: its stuff bits counted from its own identifier,
// length, data and CRC, neither a worst case nor a typical figure. A J1939
// frame's stuff bits depend on its data: 0xFF "not available" bytes stuff
// one bit in four, varied bits few. With eight bytes, about 4 on average
// for random data and 10 to 17 for frames mostly of 0xFF, where the worst
// case says 29: the worst case would read a full bus at up to about 120 %, and no
// one typical figure fits both kinds of frame.
int ExtendedFrameBits(const CanFrame& frame);

// The bits from start of frame to the end of the CRC as a sender puts them
// out, most significant first: the CRC-15 of what was put in so far and the
// stuff bits it would insert.
class StuffedBitStream {
 public:
  // The lowest `width` bits of `value`, most significant first.
  void Put(uint32_t value, int width) {
    for (int i = width - 1; i >= 0; --i) PutBit((value >> i) & 1u);
  }
  uint16_t Crc() const { return crc_; }
  int StuffBits() const { return stuffBits_; }

 private:
  void PutBit(uint32_t bit) {
    // ISO 11898-1 CRC-15, generator x^15 + x^14 + x^10 + x^8 + x^7 + x^4 +
    // x^3 + 1 (0x4599), register cleared at start of frame.
    const bool invert = ((bit ^ (uint32_t(crc_) >> 14)) & 1u) != 0;
    crc_ = uint16_t((uint32_t(crc_) << 1) & 0x7FFFu);
    if (invert) crc_ ^= 0x4599;
    // The stuff bit is of the other level and begins the next run.
    run_ = bit == level_ ? run_ + 1 : 1;
    level_ = bit;
    if (run_ == 5) {
      ++stuffBits_;
      level_ = bit ^ 1u;
      run_ = 1;
    }
  }

  uint16_t crc_ = 0;
  int stuffBits_ = 0;
  uint32_t level_ = 2;  // none yet
  int run_ = 0;
};

}  // namespace dashvell
