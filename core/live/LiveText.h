// The Live Data table as text: its columns, and what each shows for a
// message's record and for one of its signals. The window draws these
// texts and Copy puts them on the clipboard, so both say the same.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/dbc/SignalDecoding.h"
#include "core/live/LiveData.h"

namespace dashvell::live {

// A message's row fills the first six columns and the value column with
// its last data; a signal's row the name and the last six.
enum Column : int {
  kNameColumn,     // message: DBC name or acronym; signal: its name
  kPgnColumn,      // "65265 (0xFEF1)"
  kSourceColumn,   // "0 Engine #1"
  kCountColumn,    // messages since the first
  kRateColumn,     // messages a second
  kAgeColumn,      // seconds since the last one
  kValueColumn,    // message: the last data in hexadecimal; signal: its value
  kUnitColumn,     // signal
  kRawColumn,      // signal: the raw bits as an integer
  kSpnColumn,      // signal
  kTextColumn,     // signal: its value table's text
  kCommentColumn,  // message: its description; signal: its comment
  kColumnCount,
};

// The header of each column.
std::string_view ColumnTitle(int column);

// The PGN in hexadecimal, at least four digits, upper case: "FEF1".
std::string PgnHex(uint32_t pgn);
// The controller's name from the table of preferred addresses, or "".
std::string_view KnownControllerName(uint8_t address);
// Bytes in hexadecimal, one space apart; past `maxBytes` cut with the count:
// "01 02 ... (1785 bytes)".
std::string HexBytes(std::span<const uint8_t> bytes, size_t maxBytes = SIZE_MAX);
// A physical value in at most ten significant digits: "56.25", "0.3".
std::string NumberText(double value);

// The bytes shown in a message's value column before it is cut (the whole
// message goes to the clipboard).
inline constexpr size_t kShownDataBytes = 32;

// A message's cell; its age and rate at nowMs.
std::string RecordCell(const Record& record, int column, uint32_t nowMs,
                       size_t maxBytes = kShownDataBytes);
// A signal's cell.
std::string SignalCell(const dbc::DecodedSignal& decoded, int column);

}  // namespace dashvell::live
