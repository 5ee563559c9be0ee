/*
 * Turns incoming bytes into commands. Feed gathers upper-cased bytes into a fixed buffer until a
 * CR or LF, then Complete trims the line's spaces and tabs and matches it against the protocol's
 * command strings without their line ends. A CR LF pair ends a single line.
 */
#include "tools/gateway/CommandReader.h"

#include <cctype>
#include <string_view>

#include "core/GatewayProtocol.h"

namespace dashvell {

std::optional<Command> CommandReader::Feed(uint8_t b) {
  // The flag is read before afterCr_ is overwritten, so an LF is dropped only when the byte just
  // before it was a CR.
  const bool lfAfterCr = b == '\n' && afterCr_;
  afterCr_ = b == '\r';
  if (lfAfterCr) return std::nullopt;  // the CR already ended the line
  if (b == '\r' || b == '\n') return Complete();
  if (length_ < line_.size()) {
    // Upper-casing here lets "at st1" match the same as "AT ST1".
    line_[length_++] = char(std::toupper(b));
  } else {
    // The remaining bytes are dropped, and the whole line later answers as kOther.
    overflow_ = true;  // no command is this long
  }
  return std::nullopt;
}

std::optional<Command> CommandReader::Complete() {
  std::string_view text(line_.data(), length_);
  // The buffer state is reset before any match, so every return path leaves the reader ready for
  // the next line.
  const bool overflow = overflow_;
  length_ = 0;
  overflow_ = false;
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  if (text.empty()) return std::nullopt;  // an empty line asks for nothing
  // A line that overflowed or lacks the command prefix is kOther; a prefixed line with no known
  // text is kOtherAt.
  if (overflow || !text.starts_with(kCommandPrefix)) return Command::kOther;
  if (text == WithoutLineEnd(kStreamStartCommand)) return Command::kStreamStart;
  if (text == WithoutLineEnd(kEngineHoursRequest)) return Command::kEngineHours;
  if (text == WithoutLineEnd(kVoltageRequest)) return Command::kVoltage;
  return Command::kOtherAt;
}

}  // namespace dashvell
