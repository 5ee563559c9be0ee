// Cuts the text a CAN adapter or candump writes into lines, one byte at a
// time and without I/O: CR or LF ends a line (so CR LF gives an empty line
// after the text), and a BELL (0x07), which a Lawicel adapter sends alone to
// refuse a command, is a line of its own that leaves the text around it be.
// A line longer than any of these formats is cut and flagged, so no input
// can make a reader hold more than kMaxLine bytes. Also what the line readers
// share: hexadecimal digits read, the tally of lines skipped as malformed,
// and the quoting of a line for a message.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace dashvell {

inline constexpr char kBell = '\a';

class LineSplitter {
 public:
  // Longer than any line of slcan or candump (-L or its screen format, CAN
  // FD's 64 bytes included); a longer one is cut to this length and flagged.
  static constexpr size_t kMaxLine = 512;

  struct Line {
    std::string_view text;  // without its end; valid until the next Feed
    bool tooLong = false;
  };

  // The line this byte completed, if any.
  std::optional<Line> Feed(uint8_t b);

 private:
  std::array<char, kMaxLine> text_{};
  size_t length_ = 0;
  bool tooLong_ = false;
  char bell_ = kBell;
};

// The digits our line writers write, upper case as candump and slcan have them.
inline constexpr char kHexDigits[] = "0123456789ABCDEF";

// The value of 1 to 8 hexadecimal digits, either case and nothing else;
// false for anything else.
bool HexValue(std::string_view digits, uint32_t& value);

// The line as a message can quote it: bytes outside printable ASCII as \xNN,
// at most 60 of them.
std::string Printable(std::string_view line);

// Lines skipped as malformed: how many so far, and the first of them (quoted
// with Printable) with what was wrong with it.
struct LineTally {
  size_t count = 0;
  std::string first;
  std::string problem;

  void Note(std::string_view line, std::string_view why);
};

}  // namespace dashvell
