/*
 * Keeps a message list with three kinds of lookup. Put records each message in byKey_ under its
 * identifier, with the extended flag in bit 31, and replaces a message with the same key in its
 * own slot. IndexOf answers from that map at once. Reindex builds three sorted (key, message
 * index) vectors over the extended messages only. Find and FindGroup binary-search those vectors:
 * the exact identifier first, then PGN and source, then PGN alone. They see messages added by Put
 * or changed by Edit only after Reindex runs again.
 */
#include "core/dbc/Database.h"

#include <algorithm>

#include "core/j1939/Frame.h"
#include "core/j1939/Identifier.h"

namespace dashvell::dbc {
namespace {

uint32_t KeyOf(uint32_t id, bool extended) {
  // A 29-bit identifier never reaches bit 31, so extended 0x18FEF100 keys as 0x98FEF100 while
  // standard 0x100 keys as 0x100, and the two never collide.
  return id | (extended ? 0x80000000u : 0u);
}

// The index of the first entry with `key` (entries sorted by key, then by
// message index), or nullptr.
const std::pair<uint32_t, uint32_t>* First(const std::vector<std::pair<uint32_t, uint32_t>>& index,
                                           uint32_t key) {
  // (key, 0) sorts before every entry with that key, so lower_bound lands on the lowest message
  // index, the one defined first.
  const auto it = std::lower_bound(index.begin(), index.end(), std::make_pair(key, 0u));
  return it != index.end() && it->first == key ? &*it : nullptr;
}

}  // namespace

std::string_view Signal::TextOf(int64_t raw) const {
  const auto it = std::lower_bound(values.begin(), values.end(), raw,
                                   [](const ValueText& v, int64_t r) { return v.raw < r; });
  // The binary search needs `values` sorted by raw with each raw once.
  return it != values.end() && it->raw == raw ? std::string_view(it->text) : std::string_view();
}

uint32_t Message::Pgn() const {
  return j1939::PgnOf(id);
}

uint8_t Message::Source() const {
  return j1939::SourceOf(id);
}

std::string Warning::ToString() const {
  return file + ':' + std::to_string(line) + ": " + text;
}

Match Database::Find(uint32_t canId) const {
  // Masking drops any bits of canId above kCanIdMask before the exact-identifier match.
  if (const auto* e = First(byIdentifier_, canId & kCanIdMask))
    return {&messages_[e->second], MatchRule::kIdentifier};
  const j1939::IdentifierFields f = j1939::ParseIdentifier(canId);
  return FindGroup(f.pgn, f.sa);
}

Match Database::FindGroup(uint32_t pgn, uint8_t source) const {
  // Normalised so a PDU1 PGN that still carries its destination byte compares equal to the
  // messages' PGNs.
  pgn = j1939::GroupPgn(pgn);
  // The key packs the PGN above the source byte: PGN 0xFEF1 from source 0x00 gives 0xFEF100.
  if (const auto* e = First(byPgnAndSource_, pgn << 8 | source))
    return {&messages_[e->second], MatchRule::kPgnAndSource};
  if (const auto* e = First(byPgn_, pgn)) return {&messages_[e->second], MatchRule::kPgn};
  return {};
}

size_t Database::Put(Message message) {
  const auto [it, added] =
      byKey_.try_emplace(KeyOf(message.id, message.extended), uint32_t(messages_.size()));
  if (added) {
    messages_.push_back(std::move(message));
  } else {
    messages_[it->second] = std::move(message);
  }
  return it->second;
}

int64_t Database::IndexOf(uint32_t id, bool extended) const {
  const auto it = byKey_.find(KeyOf(id, extended));
  return it == byKey_.end() ? -1 : int64_t(it->second);
}

void Database::AddNode(std::string_view node) {
  if (std::find(nodes_.begin(), nodes_.end(), node) == nodes_.end()) nodes_.emplace_back(node);
}

void Database::Reindex() {
  byIdentifier_.clear();
  byPgnAndSource_.clear();
  byPgn_.clear();
  for (uint32_t i = 0; i < messages_.size(); ++i) {
    const Message& m = messages_[i];
    // Standard-frame messages stay out of Find's index, though IndexOf still finds them.
    if (!m.extended) continue;
    byIdentifier_.emplace_back(m.id, i);
    byPgnAndSource_.emplace_back(m.Pgn() << 8 | m.Source(), i);
    byPgn_.emplace_back(m.Pgn(), i);
  }
  // Sorting the pairs puts, for each key, the message defined first first.
  std::sort(byIdentifier_.begin(), byIdentifier_.end());
  std::sort(byPgnAndSource_.begin(), byPgnAndSource_.end());
  std::sort(byPgn_.begin(), byPgn_.end());
}

// Resets every member, byKey_ and Find's index included.
void Database::Clear() {
  *this = Database();
}

}  // namespace dashvell::dbc
