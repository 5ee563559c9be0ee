// The Live Data window's search, as one types it: numbers find by their
// beginning (a PGN in decimal, or in hexadecimal with or without 0x; a
// source address; an SPN), text finds anywhere and whatever its case (the
// message's name and description, the controller's name, the signals'
// names). Decimal digits alone are a number and find no text. A record is
// found by itself or through any of its signals.
#pragma once

#include <string>
#include <string_view>

#include "core/dbc/Database.h"
#include "core/live/LiveData.h"

namespace dashvell::live {

class LiveQuery {
 public:
  explicit LiveQuery(std::string_view text = {});

  // Nothing typed (blanks only): everything is found.
  bool Empty() const { return text_.empty(); }

  // The record itself: its PGN, source, names and description.
  bool FindsRecord(const Record& record) const;
  // One signal: its name or SPN.
  bool FindsSignal(const dbc::Signal& signal) const;
  // The record, else any signal of its message.
  bool Finds(const Record& record) const;

 private:
  bool FindsText(std::string_view haystack) const;
  bool FindsNumber(uint32_t value) const;

  std::string text_;  // trimmed, lower case
  std::string hex_;   // upper case without 0x, when the text reads as hexadecimal
  bool decimal_ = false;
};

}  // namespace dashvell::live
