#include "bus/CandumpLines.h"

#include <charconv>
#include <iterator>
#include <limits>

#include "bus/TextLines.h"

namespace dashvell {
namespace {

constexpr uint64_t kMicrosPerSecond = 1'000'000;

bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

std::string_view Token(std::string_view& rest) {
  size_t b = 0;
  while (b < rest.size() && IsSpace(rest[b])) ++b;
  size_t e = b;
  while (e < rest.size() && !IsSpace(rest[e])) ++e;
  std::string_view t = rest.substr(b, e - b);
  rest.remove_prefix(e);
  return t;
}

bool Digits(std::string_view s) {
  for (char c : s) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

CandumpLine Malformed(std::string problem) {
  CandumpLine l;
  l.kind = CandumpLine::Kind::kMalformed;
  l.problem = std::move(problem);
  return l;
}

// "(seconds)" or "(seconds.fraction)" to microseconds, exactly: no floating
// point, and a number of any length is a problem, not an exception. Digits
// of the fraction beyond the microseconds are dropped.
const char* ParseStamp(std::string_view t, uint64_t& micros) {
  if (t.size() < 3 || t.front() != '(' || t.back() != ')') return "no (seconds.micros) timestamp";
  t = t.substr(1, t.size() - 2);
  const size_t dot = t.find('.');
  const std::string_view whole = t.substr(0, dot);
  const std::string_view frac =
      dot == std::string_view::npos ? std::string_view{} : t.substr(dot + 1);
  if (whole.empty() || !Digits(whole) || !Digits(frac) ||
      (dot != std::string_view::npos && frac.empty())) {
    return "no (seconds.micros) timestamp";
  }
  uint64_t seconds = 0;
  const auto [end, ec] = std::from_chars(whole.data(), whole.data() + whole.size(), seconds);
  if (ec != std::errc() || seconds > std::numeric_limits<uint64_t>::max() / kMicrosPerSecond) {
    return "time stamp out of range";
  }
  uint64_t fraction = 0;
  for (size_t i = 0; i < 6; ++i) {
    fraction = fraction * 10 + (i < frac.size() ? uint64_t(frac[i] - '0') : 0);
  }
  micros = seconds * kMicrosPerSecond + fraction;
  return nullptr;
}

// The identifier field, 3 hexadecimal digits (11-bit) or 8 (29-bit, or an
// error frame with its flag above the 29 bits).
const char* ParseIdentifier(std::string_view text, uint32_t& id) {
  if ((text.size() != 3 && text.size() != 8) || !HexValue(text, id)) {
    return "identifier is not 3 or 8 hexadecimal digits";
  }
  if (text.size() == 3 && id > 0x7FF) return "11-bit identifier above 7FF";
  return nullptr;
}

// 11-bit frames and error frames (the error flag above the 29 identifier
// bits) carry nothing of J1939.
bool NotOurs(std::string_view idText, uint32_t id) {
  return idText.size() == 3 || id > kCanIdMask;
}

// "ID#DATA" of the -L form.
CandumpLine ParseLogFrame(std::string_view frame, CandumpLine l) {
  const size_t hash = frame.find('#');
  const std::string_view idText = frame.substr(0, hash);
  const std::string_view dataText = frame.substr(hash + 1);
  uint32_t id = 0;
  if (const char* problem = ParseIdentifier(idText, id)) return Malformed(problem);
  const bool fd = !dataText.empty() && dataText.front() == '#';
  const bool remote = !dataText.empty() && (dataText.front() == 'R' || dataText.front() == 'r');
  if (NotOurs(idText, id) || remote || fd) {
    l.kind = CandumpLine::Kind::kSkipped;
    return l;
  }
  uint8_t n = 0;
  for (size_t i = 0; i < dataText.size();) {
    if (dataText[i] == '.') {  // cansend-style separators
      ++i;
      continue;
    }
    uint32_t byte = 0;
    if (i + 2 > dataText.size() || !HexValue(dataText.substr(i, 2), byte)) {
      return Malformed("data is not pairs of hexadecimal digits");
    }
    if (n == kMaxCanDataLength) return Malformed("more than 8 data bytes");
    l.frame.data[n++] = uint8_t(byte);
    i += 2;
  }
  l.kind = CandumpLine::Kind::kFrame;
  l.frame.id = id;
  l.frame.length = n;
  return l;
}

// "ID   [n]  B0 B1 ..." of the screen form, rest after the identifier.
CandumpLine ParseScreenFrame(std::string_view idText, std::string_view rest, CandumpLine l) {
  // candump -x puts the direction and two flags before the identifier.
  if (idText == "RX" || idText == "TX") {
    Token(rest);
    Token(rest);
    idText = Token(rest);
  }
  uint32_t id = 0;
  if (const char* problem = ParseIdentifier(idText, id)) return Malformed(problem);
  const std::string_view length = Token(rest);
  const std::string_view digits =
      length.size() >= 3 ? length.substr(1, length.size() - 2) : std::string_view{};
  if (length.size() < 3 || length.size() > 4 || length.front() != '[' || length.back() != ']' ||
      !Digits(digits)) {
    return Malformed("no [length] after the identifier");
  }
  // CAN FD prints two digits, "[08]" to "[64]"; a classic frame one. An
  // error frame may have words after its data (-e): not read.
  if (digits.size() == 2 || NotOurs(idText, id)) {
    l.kind = CandumpLine::Kind::kSkipped;
    return l;
  }
  const uint8_t n = uint8_t(digits.front() - '0');
  if (n > kMaxCanDataLength) return Malformed("length is not 0 to 8");
  std::string_view next = Token(rest);
  if (next == "remote" && Token(rest) == "request" && Token(rest).empty()) {
    l.kind = CandumpLine::Kind::kSkipped;
    return l;
  }
  for (uint8_t i = 0; i < n; ++i, next = Token(rest)) {
    uint32_t byte = 0;
    if (next.size() != 2 || !HexValue(next, byte)) {
      return Malformed("fewer data bytes than its length, or not hexadecimal");
    }
    l.frame.data[i] = uint8_t(byte);
  }
  // After the data only -a's ASCII column may follow, in single quotes.
  if (!next.empty() && next.front() != '\'') return Malformed("more data bytes than its length");
  l.kind = CandumpLine::Kind::kFrame;
  l.frame.id = id;
  l.frame.length = n;
  return l;
}

}  // namespace

CandumpLine ParseCandumpLine(std::string_view line) {
  std::string_view rest = line;
  const std::string_view first = Token(rest);
  if (first.empty()) return {};
  CandumpLine l;
  std::string_view iface = first;
  if (first.front() == '(') {
    if (const char* problem = ParseStamp(first, l.frame.timestampUs)) return Malformed(problem);
    l.stamped = true;
    iface = Token(rest);
  }
  const std::string_view frame = Token(rest);
  if (iface.empty() || frame.empty()) {
    return Malformed("expected \"(ts) iface ID#DATA\" or candump's \"iface ID [n] DATA\"");
  }
  if (frame.find('#') == std::string_view::npos) return ParseScreenFrame(frame, rest, l);
  if (!l.stamped) return Malformed("no (seconds.micros) timestamp");
  if (!Token(rest).empty()) return Malformed("more than three fields");
  return ParseLogFrame(frame, l);
}

void AppendCandumpLine(std::string& out, const CanFrame& frame, std::string_view iface) {
  // By hand rather than through printf: a recorder writes thousands a second.
  char text[64];
  char* at = std::end(text);
  auto digits = [&at](uint64_t value, int atLeast) {
    do {
      *--at = char('0' + value % 10);
      value /= 10;
    } while (--atLeast > 0 || value != 0);
  };
  *--at = ' ';
  *--at = ')';
  digits(frame.timestampUs % kMicrosPerSecond, 6);
  *--at = '.';
  digits(frame.timestampUs / kMicrosPerSecond, 1);
  *--at = '(';
  out.append(at, size_t(std::end(text) - at));
  out.append(iface);
  out += ' ';
  const uint32_t id = frame.id & kCanIdMask;
  for (int shift = 28; shift >= 0; shift -= 4) out += kHexDigits[(id >> shift) & 0xF];
  out += '#';
  const size_t length = frame.length < kMaxCanDataLength ? frame.length : kMaxCanDataLength;
  for (size_t i = 0; i < length; ++i) {
    out += kHexDigits[frame.data[i] >> 4];
    out += kHexDigits[frame.data[i] & 0xF];
  }
}

std::string CandumpLineOf(const CanFrame& frame, std::string_view iface) {
  std::string line;
  AppendCandumpLine(line, frame, iface);
  return line;
}

}  // namespace dashvell
