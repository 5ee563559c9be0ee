// A signal's value from a message's data bytes: the raw bits in Intel or
// Motorola order, the physical value raw x factor + offset in double
// precision (IEEE float and double signals from their bits), J1939's
// reserved ranges ("not available", "error") and the value table's text.
// Decoding takes the bytes and their count, so that a frame's 8 bytes and a
// transport message's 1785 decode alike; it never reads past them and never
// allocates.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "core/dbc/Database.h"

namespace dashvell::dbc {

// What J1939 makes of an unsigned integer's raw value: a number, or one of
// its reserved ranges.
enum class ValueState : uint8_t { kValue, kNotAvailable, kError };

// J1939's reserved ranges by length: 2 bits, 3 is not available and 2 an
// error; 8, 16 and 32 bits, a most significant byte of 0xFF is not available
// and 0xFE an error; other lengths above 1 bit, all ones is not available.
ValueState ReservedState(uint64_t raw, uint32_t length);

// Sets the signal's firstBit and bytesNeeded from its start bit, length and
// byte order; true when its 1 to 64 bits lie within `messageSize` bytes.
bool PlaceSignal(Signal& signal, uint32_t messageSize);

// The signal's bits as an unsigned number; the data must hold
// signal.bytesNeeded bytes.
uint64_t ReadRaw(const Signal& signal, const uint8_t* data);

struct DecodedSignal {
  const Signal* signal = nullptr;
  uint64_t raw = 0;  // the bits as read, not sign-extended
  // raw x factor + offset (for a float or double signal, its IEEE value x
  // factor + offset); meaningful when state is kValue.
  double value = 0;
  ValueState state = ValueState::kValue;  // reserved ranges: unsigned integers only
  std::string_view text;                  // the value table's text, or ""

  // The raw value as an integer: sign-extended for signed signals.
  int64_t Integer() const;
};

// Whether the signal is in these bytes: decodable, its bits within them,
// and, when multiplexed, selected by the multiplexor's raw value.
bool IsPresent(const Message& message, const Signal& signal, std::span<const uint8_t> data);

// The signal's value; it must be present (IsPresent).
DecodedSignal Evaluate(const Signal& signal, std::span<const uint8_t> data);

// Calls each(const DecodedSignal&) for every signal present in the data, in
// the message's order.
template <typename Each>
void DecodeMessage(const Message& message, std::span<const uint8_t> data, Each&& each) {
  for (const Signal& s : message.signals) {
    if (IsPresent(message, s, data)) each(Evaluate(s, data));
  }
}

}  // namespace dashvell::dbc
