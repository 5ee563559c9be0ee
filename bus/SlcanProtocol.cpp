/*
 * Translates between the Lawicel slcan text and the program's frames and commands, without doing
 * any I/O. Bit-rate names are matched against the kSlcanBitrates table, and the table entry also
 * supplies the Sn code that SlcanOpenCommands places between the close command and the open
 * command. SlcanCommandText then ends each command with a CR. ParseSlcanLine classifies one
 * CR-less line from the adapter and decodes only 29-bit T frames, using HexValue from TextLines,
 * while SlcanFrameLine builds a T line in the other direction with kHexDigits.
 */
#include "bus/SlcanProtocol.h"

#include <cstdio>

#include "bus/TextLines.h"

namespace dashvell {
namespace {

SlcanLine Malformed(std::string problem) {
  SlcanLine l;
  l.kind = SlcanLine::Kind::kMalformed;
  l.problem = std::move(problem);
  return l;
}

// Folds only the ASCII letters A to Z, so the bit-rate match does not depend on the locale; every
// other byte comes back unchanged.
char Lower(char c) {
  return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

}  // namespace

// Each table entry is tried under three spellings: its name, its thousands with a k, and the plain
// number. For the 1M entry these are "1M", "1000k" and "1000000". A spelling matches only at equal
// length and ignoring case, so "1m" matches but "1 M" does not. The first matching entry wins.
std::optional<SlcanBitrate> SlcanBitrateNamed(std::string_view text) {
  for (const SlcanBitrate& rate : kSlcanBitrates) {
    char k[16], whole[16];
    std::snprintf(k, sizeof k, "%uk", unsigned(rate.bitsPerSecond / 1000));
    std::snprintf(whole, sizeof whole, "%u", unsigned(rate.bitsPerSecond));
    std::string_view name(rate.name);
    auto same = [&](std::string_view a) {
      if (a.size() != text.size()) return false;
      for (size_t i = 0; i < a.size(); ++i)
        if (Lower(a[i]) != Lower(text[i])) return false;
      return true;
    };
    if (same(name) || same(k) || same(whole)) return rate;
  }
  return std::nullopt;
}

std::string SlcanBitrateNames() {
  std::string names;
  for (const SlcanBitrate& rate : kSlcanBitrates) {
    if (!names.empty()) names += ", ";
    names += rate.name;
  }
  return names;
}

std::array<std::string, 3> SlcanOpenCommands(const SlcanBitrate& rate, bool listenOnly) {
  // std::string{'S', rate.code} is a two-character string, for example "S5" for 250k.
  return {"C", std::string{'S', rate.code}, listenOnly ? "L" : "O"};
}

std::string SlcanCommandText(std::span<const std::string> commands) {
  std::string text;
  for (const std::string& c : commands) text += c + '\r';
  return text;
}

SlcanLine ParseSlcanLine(std::string_view line) {
  // An empty line is a CR alone, which accepts the command, and a lone BELL refuses it.
  // LineSplitter hands BELL over as a one-byte line of its own, which is why it is compared as a
  // whole line.
  if (line.empty() || line == "\a") {
    SlcanLine answer;
    answer.kind = SlcanLine::Kind::kAnswer;
    answer.refused = !line.empty();
    return answer;
  }
  switch (line.front()) {
    case 't':  // 11-bit data frame
    case 'r':  // 11-bit remote frame
    case 'R':  // 29-bit remote frame
      // A default SlcanLine has kind kSkipped.
      return {};
    case 'z':
    case 'Z':
      if (line.size() == 1) return {};  // a frame we sent went out
      return Malformed("an acknowledgement with text after it");
    case 'T':
      break;
    default:
      return Malformed("not a Lawicel frame line");
  }
  // kHead is 10.
  constexpr size_t kHead = 1 + 8 + 1;  // T, identifier, length
  if (line.size() < kHead) return Malformed("shorter than a 29-bit frame line");
  uint32_t id = 0;
  if (!HexValue(line.substr(1, 8), id)) return Malformed("identifier is not 8 hexadecimal digits");
  // Eight hex digits can reach 0xFFFFFFFF, so any value past the mask is rejected rather than
  // truncated.
  if (id > kCanIdMask) return Malformed("identifier above 29 bits");
  const char dlc = line[9];
  if (dlc < '0' || dlc > '8') return Malformed("length is not 0 to 8");
  const size_t n = size_t(dlc - '0');
  // For example, a length digit of '3' gives plain = 16, so only a 16-character line, or a
  // 20-character line with a time stamp, passes.
  const size_t plain = kHead + 2 * n;
  if (line.size() != plain && line.size() != plain + 4) {
    return Malformed("not as long as its length says (with or without a time stamp)");
  }
  // Data bytes past n keep whatever CanFrame's default holds.
  SlcanLine l;
  for (size_t i = 0; i < n; ++i) {
    uint32_t byte = 0;
    if (!HexValue(line.substr(kHead + 2 * i, 2), byte)) {
      return Malformed("data is not pairs of hexadecimal digits");
    }
    l.frame.data[i] = uint8_t(byte);
  }
  uint32_t stamp = 0;
  // The stamp is parsed only to check it and is then dropped. The length check has already left
  // exactly four characters here.
  if (line.size() > plain && !HexValue(line.substr(plain), stamp)) {
    return Malformed("time stamp is not 4 hexadecimal digits");
  }
  // Kind, id and length are set only after every check has passed.
  l.kind = SlcanLine::Kind::kFrame;
  l.frame.id = id;
  l.frame.length = uint8_t(n);
  return l;
}

std::string SlcanFrameLine(const CanFrame& frame) {
  // Clamping keeps a bad length from reading past the data array or writing a length digit beyond
  // kMaxCanDataLength.
  const size_t n = frame.length < kMaxCanDataLength ? frame.length : kMaxCanDataLength;
  std::string line = "T";
  // The identifier is masked and then written as all eight nibbles from bit 28 down, so 0x00EA00F9
  // keeps its leading zeros as 00EA00F9.
  const uint32_t id = frame.id & kCanIdMask;
  for (int shift = 28; shift >= 0; shift -= 4) line += kHexDigits[(id >> shift) & 0xF];
  line += char('0' + n);
  for (size_t i = 0; i < n; ++i) {
    line += kHexDigits[frame.data[i] >> 4];
    line += kHexDigits[frame.data[i] & 0xF];
  }
  // Unlike ParseSlcanLine's input, the result ends with its CR.
  return line + '\r';
}

}  // namespace dashvell
