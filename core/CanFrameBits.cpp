#include "core/CanFrameBits.h"

#include <algorithm>

namespace dashvell {

int ExtendedFrameBits(const CanFrame& frame) {
  const int length = std::min<int>(frame.length, kMaxCanDataLength);
  const uint32_t id = frame.id & kCanIdMask;
  StuffedBitStream s;
  s.Put(0, 1);          // start of frame, dominant
  s.Put(id >> 18, 11);  // identifier A: the 11 most significant bits
  s.Put(0b11, 2);       // SRR and IDE, recessive
  s.Put(id, 18);        // identifier B
  s.Put(0, 3);          // RTR (a data frame), r1 and r0, dominant
  s.Put(uint32_t(length), 4);
  for (int i = 0; i < length; ++i) s.Put(frame.data[i], 8);
  s.Put(s.Crc(), 15);
  return ExtendedFrameUnstuffedBits(length) + s.StuffBits();
}

}  // namespace dashvell
