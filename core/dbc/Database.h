// A CAN database as J1939 DBC files describe it: messages and their signals
// (bit layout, scaling, unit, value texts, comment, SPN), cycle times, and
// the warnings met while reading. Filled by the DBC reader (DbcReader.h) or
// from the J1939 catalogue (Catalogue.h); a frame finds its message by
// J1939's rules (Find), through an index that Reindex builds once after
// loading, so that finding costs no allocation.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace dashvell::dbc {

enum class ByteOrder : uint8_t {
  kIntel,     // @1: little-endian, the start bit is the least significant bit
  kMotorola,  // @0: big-endian, the start bit is the most significant bit
};

// How a signal's bits read: an integer, or an IEEE 754 float or double
// (SIG_VALTYPE_ 1 and 2).
enum class ValueKind : uint8_t { kInteger, kFloat, kDouble };

enum class MuxRole : uint8_t {
  kNone,         // always present
  kMultiplexor,  // M: its raw value selects the multiplexed signals
  kMultiplexed,  // mN: present only while the multiplexor reads N
};

// A raw value's text (VAL_, VAL_TABLE_): raw is the signal's integer as read,
// sign-extended for signed signals.
struct ValueText {
  int64_t raw;
  std::string text;
};

struct Signal {
  std::string name;
  // As the file writes it: for Intel the least significant bit, for
  // Motorola the most significant one, both numbered byte * 8 + bit with
  // bit 0 the least significant bit of its byte.
  uint32_t startBit = 0;
  uint32_t length = 0;  // bits; 1 to 64 decode
  ByteOrder order = ByteOrder::kIntel;
  bool isSigned = false;
  ValueKind kind = ValueKind::kInteger;
  MuxRole mux = MuxRole::kNone;
  uint64_t muxValue = 0;  // the multiplexor's raw value that selects a kMultiplexed signal
  double factor = 1;
  double offset = 0;
  double minimum = 0;
  double maximum = 0;
  std::string unit;  // UTF-8
  std::vector<std::string> receivers;
  std::string comment;
  uint32_t spn = 0;               // the SPN attribute; 0 when none is given
  std::vector<ValueText> values;  // sorted by raw, each raw once

  // Set by PlaceSignal (SignalDecoding.h) when the signal joins its message.
  // firstBit counts bits from the first data byte: for Intel the least
  // significant bit, byte * 8 + bit; for Motorola the most significant one,
  // byte * 8 + (7 - bit).
  uint32_t firstBit = 0;
  uint32_t bytesNeeded = 0;  // data bytes up to the one holding its last bit
  // Its bits lie within the message, its width suits its kind, and, when
  // multiplexed, the message has a multiplexor. Otherwise it is never
  // decoded (and was warned about once).
  bool decodable = false;

  // The value table's text for `raw`, or "" when it has none.
  std::string_view TextOf(int64_t raw) const;
};

struct Message {
  uint32_t id = 0;  // 29 bits when extended, else 11; without DBC's extended flag
  bool extended = false;
  std::string name;
  uint32_t size = 0;  // data bytes
  std::string transmitter;
  std::string comment;
  uint32_t cycleTimeMs = 0;  // GenMsgCycleTime; 0 when none is given
  std::vector<Signal> signals;
  int32_t multiplexor = -1;  // index of the M signal in `signals`, or -1

  // The J1939 parameter group number and source address of an extended
  // identifier (a PDU1 group's destination is no part of its PGN).
  uint32_t Pgn() const;
  uint8_t Source() const;
};

// Something in a file that could not be read as it stands: where (the
// file's name as given to the reader, and the 1-based line where the
// statement begins), and what. The rest of the file still loads.
struct Warning {
  std::string file;
  uint32_t line = 0;
  std::string text;

  std::string ToString() const;  // "file:line: text"
};

// Which rule matched a frame to a message, best first.
enum class MatchRule : uint8_t {
  kNone,
  kIdentifier,    // the exact 29-bit identifier
  kPgnAndSource,  // same PGN and source address
  kPgn,           // the first message with the same PGN
};

struct Match {
  const Message* message = nullptr;
  MatchRule rule = MatchRule::kNone;
  explicit operator bool() const { return message != nullptr; }
};

class Database {
 public:
  // In the order they were defined; a message that replaced another (same
  // identifier, a later file) stands where the one it replaced stood.
  std::span<const Message> Messages() const { return messages_; }
  std::span<const Warning> Warnings() const { return warnings_; }
  std::span<const std::string> Nodes() const { return nodes_; }  // BU_, each once

  // The message for a frame's 29-bit identifier by J1939's rules: the
  // message with that identifier, else the first with its PGN and source
  // address, else the first with its PGN; only extended messages take part.
  // Cheap: binary searches of the index Reindex built. The pointer stays
  // valid until the database changes.
  Match Find(uint32_t canId) const;
  // The same for a message that came by transport, which has a PGN and a
  // sender but no identifier of its own: the first message with that PGN and
  // source, else the first with that PGN. A PDU1 PGN's destination byte is
  // ignored.
  Match FindGroup(uint32_t pgn, uint8_t source) const;

  // What the reader and the catalogue build with. Put adds a message, or
  // replaces the one with the same identifier (and extended flag), and
  // returns its index; Put and Edit leave Find's index stale until Reindex.
  size_t Put(Message message);
  Message& Edit(size_t index) { return messages_[index]; }
  // The index of the message with this identifier and flag, or -1.
  int64_t IndexOf(uint32_t id, bool extended) const;
  void AddWarning(Warning warning) { warnings_.push_back(std::move(warning)); }
  void AddNode(std::string_view node);
  void Reindex();
  void Clear();

 private:
  using Entry = std::pair<uint32_t, uint32_t>;  // key, message index

  std::vector<Message> messages_;
  std::vector<Warning> warnings_;
  std::vector<std::string> nodes_;
  // Message index by identifier | extended << 31, for Put and IndexOf.
  std::unordered_map<uint32_t, uint32_t> byKey_;
  // Find's index, extended messages only, each sorted by key then index.
  std::vector<Entry> byIdentifier_;
  std::vector<Entry> byPgnAndSource_;  // PGN << 8 | source
  std::vector<Entry> byPgn_;
};

}  // namespace dashvell::dbc
