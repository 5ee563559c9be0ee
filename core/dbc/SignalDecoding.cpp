/*
 * Decodes a signal from a message's bytes. PlaceSignal turns the start bit and byte order into
 * firstBit and bytesNeeded. IsPresent compares bytesNeeded, and a multiplexed signal's selector,
 * against the bytes at hand, and only then may ReadRaw and Evaluate read them. ReadRaw yields the
 * unsigned bits, Integer sign-extends them, and Evaluate scales them and classifies J1939's
 * reserved ranges.
 */
#include "core/dbc/SignalDecoding.h"

#include <bit>
#include <cstring>

namespace dashvell::dbc {
namespace {

// All ones for a length of 64 and up, where shifting a 64-bit 1 by the length would be undefined.
constexpr uint64_t AllOnes(uint32_t length) {
  return length >= 64 ? ~uint64_t(0) : (uint64_t(1) << length) - 1;
}

}  // namespace

ValueState ReservedState(uint64_t raw, uint32_t length) {
  if (length == 2)
    return raw == 3   ? ValueState::kNotAvailable
           : raw == 2 ? ValueState::kError
                      : ValueState::kValue;
  if (length == 8 || length == 16 || length == 32) {
    const uint64_t top = raw >> (length - 8);
    return top == 0xFF   ? ValueState::kNotAvailable
           : top == 0xFE ? ValueState::kError
                         : ValueState::kValue;
  }
  if (length > 1 && raw == AllOnes(length)) return ValueState::kNotAvailable;
  return ValueState::kValue;
}

bool PlaceSignal(Signal& signal, uint32_t messageSize) {
  // Start bits come from the file and may be anything: work in 64 bits.
  const uint64_t start = signal.startBit;
  // Motorola's start bit is its most significant bit; it is renumbered from byte 0's bit 7 so that
  // both orders count straight through the bytes. For example, start 23 gives first 16, and length
  // 16 then gives last 31 and bytesNeeded 4.
  const uint64_t first =
      signal.order == ByteOrder::kIntel ? start : (start / 8) * 8 + (7 - start % 8);
  const uint64_t last = first + (signal.length == 0 ? 0 : signal.length - 1);
  signal.firstBit = first > UINT32_MAX ? UINT32_MAX : uint32_t(first);
  signal.bytesNeeded = last / 8 + 1 > UINT32_MAX ? UINT32_MAX : uint32_t(last / 8 + 1);
  return signal.length >= 1 && signal.length <= 64 && last / 8 < messageSize;
}

uint64_t ReadRaw(const Signal& signal, const uint8_t* data) {
  uint64_t raw = 0;
  uint32_t bit = signal.firstBit;
  uint32_t remaining = signal.length;
  if (signal.order == ByteOrder::kIntel) {
    // From the least significant bit up, a byte's worth at a time.
    uint32_t shift = 0;
    while (remaining > 0) {
      const uint32_t offset = bit % 8;
      const uint32_t take = remaining < 8 - offset ? remaining : 8 - offset;
      // Intel first bit 12, length 8: bits 4 to 7 of byte 1 become raw's low four bits, then bits
      // 0 to 3 of byte 2 go above them.
      raw |= uint64_t((data[bit / 8] >> offset) & ((1u << take) - 1)) << shift;
      shift += take;
      bit += take;
      remaining -= take;
    }
  } else {
    // From the most significant bit down: within a byte towards bit 0, then
    // on to the next byte's bit 7.
    while (remaining > 0) {
      const uint32_t offset = bit % 8;  // from the byte's bit 7
      const uint32_t take = remaining < 8 - offset ? remaining : 8 - offset;
      // Moves the taken bits to the bottom: first bit 3 with 3 bits remaining is byte 0's bits 4
      // to 2, shifted right by 2.
      const uint32_t bits = (data[bit / 8] >> (8 - offset - take)) & ((1u << take) - 1);
      raw = (raw << take) | bits;
      bit += take;
      remaining -= take;
    }
  }
  return raw;
}

int64_t DecodedSignal::Integer() const {
  const uint32_t length = signal->length;
  // An 8-bit signed raw of 0xF0 has its top bit set and becomes 0xF0 | ~0xFF, that is -16.
  if (!signal->isSigned || length >= 64 || (raw >> (length - 1)) == 0) return int64_t(raw);
  return int64_t(raw | ~AllOnes(length));
}

bool IsPresent(const Message& message, const Signal& signal, std::span<const uint8_t> data) {
  if (!signal.decodable || data.size() < signal.bytesNeeded) return false;
  if (signal.mux != MuxRole::kMultiplexed) return true;
  if (message.multiplexor < 0 || size_t(message.multiplexor) >= message.signals.size())
    return false;
  const Signal& selector = message.signals[size_t(message.multiplexor)];
  return selector.decodable && data.size() >= selector.bytesNeeded &&
         ReadRaw(selector, data.data()) == signal.muxValue;
}

DecodedSignal Evaluate(const Signal& signal, std::span<const uint8_t> data) {
  DecodedSignal d;
  d.signal = &signal;
  d.raw = ReadRaw(signal, data.data());
  switch (signal.kind) {
    case ValueKind::kFloat:
      d.value = double(std::bit_cast<float>(uint32_t(d.raw))) * signal.factor + signal.offset;
      break;
    case ValueKind::kDouble:
      d.value = std::bit_cast<double>(d.raw) * signal.factor + signal.offset;
      break;
    case ValueKind::kInteger: {
      const int64_t integer = d.Integer();
      // Unsigned signals scale raw itself, so values from 2^63 up stay positive; the value table
      // is still looked up by Integer().
      d.value = (signal.isSigned ? double(integer) : double(d.raw)) * signal.factor + signal.offset;
      if (!signal.isSigned) d.state = ReservedState(d.raw, signal.length);
      if (!signal.values.empty()) d.text = signal.TextOf(integer);
      break;
    }
  }
  return d;
}

}  // namespace dashvell::dbc
