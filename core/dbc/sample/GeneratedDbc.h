// A J1939 DBC file of any number of messages, written the way real ones
// are (CANdb++'s statement order, extended identifiers, comments, SPN and
// cycle-time attributes, value texts), with every kind of signal the reader
// knows: Intel and Motorola, signed, multiplexed, float and double. For the
// load and decode benches, the tests that need a large file and the
// fuzzer's seeds. Eight signals a message.
#pragma once

#include <cstdint>
#include <string>

namespace dashvell::dbc {

struct DbcShape {
  int messages = 2000;
  int first = 0;        // the index of the first message (small files of chosen kinds)
  bool crlf = false;    // lines end in CR LF
  bool latin1 = false;  // "°C" written as Latin-1, not UTF-8
};

inline constexpr int kGeneratedSignalsPerMessage = 8;

std::string GeneratedDbc(const DbcShape& shape);

// The 29-bit identifier of message `index` of a generated file: PGNs of
// both PDU formats, sources that vary, priority 6.
uint32_t GeneratedMessageId(int index);

}  // namespace dashvell::dbc
