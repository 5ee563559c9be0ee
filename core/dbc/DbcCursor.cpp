/*
 * Reads tokens from a string_view by moving pos_ and counting '\n' into line_. Every token reader
 * first calls SkipBlanks. spanLines_ decides whether a line end is skipped like a blank or stops
 * the read; Peek reports a stopping line end as 0, so a token asked for there fails. Numbers are
 * parsed with std::from_chars, which does not depend on the locale. A failed Unsigned or Number
 * leaves the cursor past the blanks only; a failed String or Integer also leaves it there.
 */
#include "core/dbc/DbcCursor.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace dashvell::dbc {
namespace {

// A NUL byte counts as a blank, so that nothing takes it for the end.
constexpr bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v' || c == '\0';
}

constexpr bool IsWordChar(char c) {
  // Counting bytes with the high bit set keeps a UTF-8 name in one word.
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
         (static_cast<unsigned char>(c) & 0x80) != 0;
}

}  // namespace

void DbcCursor::SkipBlanks() {
  while (pos_ < text_.size()) {
    const char c = text_[pos_];
    if (IsBlank(c)) {
      ++pos_;
    } else if (c == '\n' && spanLines_) {
      ++pos_;
      ++line_;
    } else {
      break;
    }
  }
}

char DbcCursor::Peek() {
  SkipBlanks();
  if (AtEnd() || text_[pos_] == '\n') return 0;
  return text_[pos_];
}

bool DbcCursor::Accept(char c) {
  if (Peek() != c || AtEnd()) return false;
  ++pos_;
  return true;
}

void DbcCursor::Advance() {
  if (AtEnd()) return;
  // Stepping over '\n' keeps line_ right even when a line end is taken as a character.
  if (text_[pos_] == '\n') ++line_;
  ++pos_;
}

std::string_view DbcCursor::Word() {
  SkipBlanks();
  const size_t from = pos_;
  while (pos_ < text_.size() && IsWordChar(text_[pos_])) ++pos_;
  return text_.substr(from, pos_ - from);
}

bool DbcCursor::Unsigned(uint64_t& out) {
  SkipBlanks();
  const char* begin = text_.data() + pos_;
  const char* const end = text_.data() + text_.size();
  int base = 10;
  // "0x1F" reads as 31 in base 16; a bare "0x" is not hexadecimal, so it reads 0 and then fails on
  // the 'x'.
  if (end - begin > 2 && begin[0] == '0' && (begin[1] == 'x' || begin[1] == 'X')) {
    begin += 2;
    base = 16;
  }
  uint64_t value = 0;
  const auto [ptr, ec] = std::from_chars(begin, end, value, base);
  // Fails on overflow, and on a number run into letters, digits or '_' such as "12ab".
  if (ec != std::errc() || (ptr < end && IsWordChar(*ptr))) return false;
  out = value;
  pos_ = size_t(ptr - text_.data());
  return true;
}

bool DbcCursor::Number(double& out) {
  SkipBlanks();
  const char* begin = text_.data() + pos_;
  const char* const end = text_.data() + text_.size();
  // std::from_chars rejects a leading '+', so it is stepped over here.
  if (begin < end && *begin == '+') ++begin;
  double value = 0;
  const auto [ptr, ec] = std::from_chars(begin, end, value);
  // Here ptr still ends the number's text: "4.4E+481" gives HUGE_VAL, "1e-400" gives 0 and
  // "-4.4E+481" gives -HUGE_VAL.
  if (ec == std::errc::result_out_of_range) {
    // Beyond a double (files give text signals maxima such as 4.4E+481):
    // infinity, or zero for a negative exponent, with the number's sign.
    const std::string_view number(begin, size_t(ptr - begin));
    const size_t e = number.find_first_of("eE");
    const bool tiny = e != std::string_view::npos && e + 1 < number.size() && number[e + 1] == '-';
    value = tiny ? 0.0 : HUGE_VAL;
    if (!number.empty() && number[0] == '-') value = -value;
  } else if (ec != std::errc()) {
    return false;
  }
  out = value;
  pos_ = size_t(ptr - text_.data());
  return true;
}

bool DbcCursor::Integer(int64_t& out) {
  SkipBlanks();
  const char* begin = text_.data() + pos_;
  const char* const end = text_.data() + text_.size();
  if (begin < end && *begin == '+') ++begin;
  int64_t value = 0;
  auto result = std::from_chars(begin, end, value);
  // "18446744073709551615" overflows int64 and is read again as unsigned, keeping its bits (-1). A
  // too-negative number is not read again and goes on to the decimal path.
  if (result.ec == std::errc::result_out_of_range && *begin != '-') {
    uint64_t wide = 0;
    result = std::from_chars(begin, end, wide);
    value = int64_t(wide);
  }
  const char* const ptr = result.ptr;
  // A following '.', 'e' or 'E' shows a decimal form, which the Number path below reads in full.
  if (result.ec == std::errc() && (ptr == end || (*ptr != '.' && *ptr != 'e' && *ptr != 'E'))) {
    out = value;
    pos_ = size_t(ptr - text_.data());
    return true;
  }
  // "3.0" or "1e2": a decimal that must be whole and within 64 bits.
  const size_t from = pos_;
  double d = 0;
  if (!Number(d)) return false;
  // The bounds lie inside int64's range, so the cast is defined; infinity fails them. "3.0" gives
  // 3, while "2.5" fails and restores pos_.
  if (!(d == std::floor(d) && d >= -9.2e18 && d <= 9.2e18)) {
    pos_ = from;
    return false;
  }
  out = int64_t(d);
  return true;
}

bool DbcCursor::String(std::string& out) {
  if (Peek() != '"') return false;
  const size_t from = pos_;
  const uint32_t fromLine = line_;
  out.clear();
  ++pos_;
  while (pos_ < text_.size()) {
    // Plain runs in one piece.
    const char* run = text_.data() + pos_;
    size_t n = 0;
    while (pos_ + n < text_.size() && run[n] != '"' && run[n] != '\\' && run[n] != '\r' &&
           run[n] != '\n')
      ++n;
    out.append(run, n);
    pos_ += n;
    if (pos_ >= text_.size()) break;
    const char c = text_[pos_++];
    if (c == '"') return true;
    if (c == '\n') {
      ++line_;
      out += '\n';
    } else if (c == '\r') {
      // A CR followed by LF is dropped; a lone CR is kept.
      if (pos_ >= text_.size() || text_[pos_] != '\n') out += '\r';
    } else if (pos_ < text_.size() && (text_[pos_] == '"' || text_[pos_] == '\\')) {
      out += text_[pos_++];
    } else {
      out += '\\';
    }
  }
  // An unterminated string rewinds both position and line, so nothing is consumed.
  pos_ = from;
  line_ = fromLine;
  return false;
}

bool DbcCursor::AtLineEnd() {
  const bool span = spanLines_;
  // Turning spanning off makes Peek stop at the '\n' rather than skip it; the setting is restored
  // after.
  spanLines_ = false;
  const bool end = Peek() == 0 && (AtEnd() || text_[pos_] == '\n');
  spanLines_ = span;
  return end;
}

void DbcCursor::SkipLine() {
  // line_ grows only when a '\n' is found; without one the cursor goes to the end.
  const void* lf = std::memchr(text_.data() + pos_, '\n', text_.size() - pos_);
  if (lf == nullptr) {
    pos_ = text_.size();
    return;
  }
  pos_ = size_t(static_cast<const char*>(lf) - text_.data()) + 1;
  ++line_;
}

void DbcCursor::SkipBlankLines() {
  while (pos_ < text_.size()) {
    const char c = text_[pos_];
    // Newlines are counted here whatever spanLines_ says.
    if (c == '\n') {
      ++line_;
    } else if (!IsBlank(c)) {
      break;
    }
    ++pos_;
  }
}

void DbcCursor::ToLineStart() {
  while (pos_ > 0 && text_[pos_ - 1] != '\n') --pos_;
}

std::string_view DbcCursor::WordAtLineStart() const {
  for (size_t i = pos_; i > 0 && text_[i - 1] != '\n'; --i) {
    // Any non-blank before the cursor on its line means it is not at the line's first word.
    if (!IsBlank(text_[i - 1])) return {};
  }
  size_t n = 0;
  while (pos_ + n < text_.size() && IsWordChar(text_[pos_ + n])) ++n;
  return text_.substr(pos_, n);
}

}  // namespace dashvell::dbc
