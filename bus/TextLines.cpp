/*
 * Implements the byte-at-a-time line splitter and the hex, quoting and tally helpers that the line
 * readers share.
 */
#include "bus/TextLines.h"

#include <charconv>
#include <cstdio>

namespace dashvell {

std::optional<LineSplitter::Line> LineSplitter::Feed(uint8_t b) {
  // BELL comes back at once as a view of bell_, leaving text_ and length_ untouched, so the text
  // before and after it still forms one line.
  if (b == uint8_t(kBell)) return Line{{&bell_, 1}, false};
  if (b == '\r' || b == '\n') {
    // The view points into text_, which later bytes overwrite. Resetting length_ and tooLong_
    // starts the next line fresh.
    Line line{{text_.data(), length_}, tooLong_};
    length_ = 0;
    tooLong_ = false;
    return line;
  }
  if (length_ < text_.size()) {
    text_[length_++] = char(b);
  } else {
    // Excess bytes are dropped, and only the flag remembers them.
    tooLong_ = true;
  }
  return std::nullopt;
}

bool HexValue(std::string_view digits, uint32_t& value) {
  // The digit count is checked first because from_chars accepts any number of digits. The end
  // check then rejects trailing non-hex text, such as the "x1" of "0x1".
  if (digits.empty() || digits.size() > 8) return false;
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value, 16);
  return ec == std::errc() && end == digits.data() + digits.size();
}

std::string Printable(std::string_view line) {
  std::string out;
  for (size_t i = 0; i < line.size() && i < 60; ++i) {
    const auto c = uint8_t(line[i]);
    if (c >= 0x20 && c < 0x7F && c != '\\') {
      out += char(c);
    } else {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", unsigned(c));
      out += escaped;
    }
  }
  if (line.size() > 60) out += "...";
  return out;
}

void LineTally::Note(std::string_view line, std::string_view why) {
  // The counter increments on every call, but only the first malformed line is quoted and kept.
  if (count++ > 0) return;
  first = Printable(line);
  problem = why;
}

}  // namespace dashvell
