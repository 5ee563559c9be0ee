// The DBC reader's view of a file's text, token by token: words, numbers,
// quoted strings and single characters, with the line number kept as it
// goes. A statement ended by ';' may run over several lines; the others
// (BO_, SG_, BU_, ...) end with their line, and their tokens stop there.
// Every read stays within the text, whatever it holds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace dashvell::dbc {

class DbcCursor {
 public:
  explicit DbcCursor(std::string_view text) : text_(text) {}

  size_t Pos() const { return pos_; }
  uint32_t Line() const { return line_; }  // 1-based
  bool AtEnd() const { return pos_ >= text_.size(); }
  // Whether the tokens that follow may be on the next lines.
  void SpanLines(bool span) { spanLines_ = span; }

  // Skips blanks (and line ends when spanning lines) and returns the next
  // character without taking it; 0 at the end, or at a line end that does
  // not span.
  char Peek();
  // Takes the next character when it is `c`.
  bool Accept(char c);
  // Takes one character, whatever it is.
  void Advance();
  // Letters, digits, '_' and bytes beyond ASCII; "" when none is next.
  std::string_view Word();
  // A decimal whole number (or hexadecimal after 0x) that fits 64 bits.
  bool Unsigned(uint64_t& out);
  // A decimal number as strtod reads it in the C locale, '+' allowed; one
  // beyond a double's range reads as infinity (or 0 when too small).
  bool Number(double& out);
  // A whole number for a value text: 64-bit signed, or unsigned above that
  // (kept as its 64 bits), or a decimal with no fraction ("3.0").
  bool Integer(int64_t& out);
  // "text": \" and \\ stand for " and \, any other backslash is itself, and
  // a CR before a line end is dropped. When the quote never closes, nothing
  // is taken.
  bool String(std::string& out);

  // Whether only blanks remain on this line (or the text has ended).
  bool AtLineEnd();
  bool AtLineStart() const { return pos_ == 0 || text_[pos_ - 1] == '\n'; }
  // Past the end of this line.
  void SkipLine();
  // Blanks and whole lines, up to the next token.
  void SkipBlankLines();
  // Back to where this line begins (the line number stays).
  void ToLineStart();
  // The word that begins this line, when the cursor stands at it (only
  // blanks before it on its line); "" otherwise.
  std::string_view WordAtLineStart() const;

 private:
  void SkipBlanks();

  std::string_view text_;
  size_t pos_ = 0;
  uint32_t line_ = 1;
  bool spanLines_ = false;
};

}  // namespace dashvell::dbc
