/*
 * Turns the typed search into three forms once, in the constructor: trimmed lower-case text, a
 * flag for digits only, and an upper-case hexadecimal form. The Finds methods then match a record
 * against these forms. Finds tries the record's own PGN, source, hexadecimal PGN and names first,
 * and only then the signals of its message.
 */
#include "core/live/LiveQuery.h"

#include <algorithm>
#include <cctype>

#include "core/live/LiveText.h"

namespace dashvell::live {
namespace {

char Lower(char c) {
  return char(std::tolower(static_cast<unsigned char>(c)));
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

}  // namespace

LiveQuery::LiveQuery(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
    text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
    text.remove_suffix(1);
  for (const char c : text) text_ += Lower(c);
  // The flag is set only when every character is a digit, so "61444" counts as a number, while
  // "0xF004" and "" do not.
  decimal_ = !text_.empty() && std::all_of(text_.begin(), text_.end(), IsDigit);
  std::string_view digits = text_;
  // The "0x" prefix is dropped only when something follows it; "0x" alone keeps its 'x' and so
  // gets no hexadecimal form.
  if (digits.size() > 2 && digits.substr(0, 2) == "0x") digits.remove_prefix(2);
  // Digits alone are valid hexadecimal too, so "128" fills both the decimal flag and hex_.
  if (!digits.empty() && std::all_of(digits.begin(), digits.end(), [](char c) {
        return std::isxdigit(static_cast<unsigned char>(c)) != 0;
      })) {
    for (const char c : digits) hex_ += char(std::toupper(static_cast<unsigned char>(c)));
  }
}

bool LiveQuery::FindsText(std::string_view haystack) const {
  // Text of digits alone never matches text, so "3" does not find a signal named SPN1483.
  if (decimal_ || haystack.size() < text_.size()) return false;
  for (size_t at = 0; at + text_.size() <= haystack.size(); ++at) {
    size_t i = 0;
    while (i < text_.size() && Lower(haystack[at + i]) == text_[i]) ++i;
    if (i == text_.size()) return true;
  }
  return false;
}

bool LiveQuery::FindsNumber(uint32_t value) const {
  if (!decimal_) return false;
  const std::string digits = std::to_string(value);
  // This is a prefix match on the decimal spelling: "6526" is compared with the first four
  // characters of "65265" and matches.
  return digits.compare(0, text_.size(), text_) == 0;
}

bool LiveQuery::FindsRecord(const Record& r) const {
  if (Empty()) return true;
  if (FindsNumber(r.pgn) || FindsNumber(r.source)) return true;
  // The match runs against the padded four-digit form, so "FE" finds both FEF1 and FECA.
  if (!hex_.empty() && PgnHex(r.pgn).compare(0, hex_.size(), hex_) == 0) return true;
  return FindsText(LiveData::Name(r)) || FindsText(LiveData::Description(r)) ||
         FindsText(KnownControllerName(r.source));
}

bool LiveQuery::FindsSignal(const dbc::Signal& s) const {
  if (Empty()) return true;
  // An SPN of 0 means the signal has none, so "0" cannot find it by number.
  return (s.spn != 0 && FindsNumber(s.spn)) || FindsText(s.name);
}

bool LiveQuery::Finds(const Record& r) const {
  if (FindsRecord(r)) return true;
  // A record without a message has no signals to search.
  if (!r.message) return false;
  return std::any_of(r.message->signals.begin(), r.message->signals.end(),
                     [this](const dbc::Signal& s) { return FindsSignal(s); });
}

}  // namespace dashvell::live
