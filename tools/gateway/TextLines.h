// Cuts the text a CAN adapter or candump writes into lines, one byte at a
// time and without I/O: CR or LF ends a line (so CR LF gives an empty line
// after the text), and a BELL (0x07), which a Lawicel adapter sends alone to
// refuse a command, is a line of its own that leaves the text around it be.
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
  // Longer than any line the slcan and candump formats have; a longer one is
  // cut to this length and flagged.
  static constexpr size_t kMaxLine = 128;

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

// The line as a message can quote it: bytes outside printable ASCII as \xNN,
// at most 60 of them.
std::string Printable(std::string_view line);

}  // namespace dashvell
