/*
 * Renders each Live Data cell as text, for a message's record or for one decoded signal. Every
 * column maps to a fixed string. PgnHex and KnownControllerName also serve the search, so the
 * search matches what the table shows. Numbers are formatted with snprintf into fixed stack
 * buffers.
 */
#include "core/live/LiveText.h"

#include <algorithm>
#include <cstdio>

#include "core/j1939/Names.h"

namespace dashvell::live {
namespace {

// Titles are indexed by the Column values, so their order must follow the enum.
constexpr std::string_view kTitles[kColumnCount] = {
    "Message / signal", "PGN",  "Source", "Count", "Rate/s",     "Age",
    "Data / value",     "Unit", "Raw",    "SPN",   "Value text", "Comment",
};

// Output longer than 63 characters would be truncated by snprintf; the formats used here stay well
// short of that.
std::string Printed(const char* format, double value) {
  char text[64];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

}  // namespace

std::string_view ColumnTitle(int column) {
  // A column outside the enum's range gets an empty title.
  return column >= 0 && column < kColumnCount ? kTitles[column] : std::string_view();
}

std::string PgnHex(uint32_t pgn) {
  char text[16];
  // %04X pads only up to four digits, so a data-page PGN such as 130801 prints as "1FEF1".
  std::snprintf(text, sizeof text, "%04X", unsigned(pgn));
  return text;
}

std::string_view KnownControllerName(uint8_t address) {
  // lower_bound requires the address table to be sorted by address; a name is returned only on an
  // exact hit.
  const auto names = j1939::AddressNames();
  const auto it =
      std::lower_bound(names.begin(), names.end(), address,
                       [](const j1939::NamedAddress& a, uint8_t x) { return a.address < x; });
  return it != names.end() && it->address == address ? std::string_view(it->name)
                                                     : std::string_view();
}

std::string HexBytes(std::span<const uint8_t> bytes, size_t maxBytes) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  const size_t shown = std::min(bytes.size(), maxBytes);
  std::string text;
  // The reservation allows three characters per shown byte plus room for the "... (n bytes)"
  // suffix.
  text.reserve(shown * 3 + 24);
  for (size_t i = 0; i < shown; ++i) {
    if (i > 0) text += ' ';
    text += kDigits[bytes[i] >> 4];
    text += kDigits[bytes[i] & 15];
  }
  // The suffix appears only when bytes are cut: 40 bytes with maxBytes 3 gives "00 01 02 ... (40
  // bytes)".
  if (shown < bytes.size())
    text.append(" ... (").append(std::to_string(bytes.size())).append(" bytes)");
  return text;
}

std::string NumberText(double value) {
  return Printed("%.10g", value);
}

std::string RecordCell(const Record& r, int column, uint32_t nowMs, size_t maxBytes) {
  switch (column) {
    case kNameColumn:
      return std::string(LiveData::Name(r));
    case kPgnColumn:
      return std::to_string(r.pgn) + " (0x" + PgnHex(r.pgn) + ")";
    case kSourceColumn: {
      std::string text = std::to_string(r.source);
      const std::string_view name = KnownControllerName(r.source);
      if (!name.empty()) text.append(" ").append(name);
      return text;
    }
    case kCountColumn:
      return std::to_string(r.count);
    case kRateColumn: {
      // When RateAt has no rate yet, for example before a second of frames, the cell stays empty.
      const std::optional<double> rate = RateAt(r, nowMs);
      return rate ? Printed("%.1f", *rate) : std::string();
    }
    case kAgeColumn:
      // Nothing since the frames started over: no age to show.
      if (r.count == 0) return {};
      // The unsigned subtraction keeps the age right across the counter's wrap: 3500 - 1000 = 2500
      // ms, shown as "2.5 s".
      return Printed("%.1f s", double(nowMs - r.lastMs) / 1000.0);
    case kValueColumn:
      return HexBytes(r.data, maxBytes);
    case kCommentColumn:
      return std::string(LiveData::Description(r));
    default:
      return {};
  }
}

std::string SignalCell(const dbc::DecodedSignal& d, int column) {
  // d.signal must be non-null.
  const dbc::Signal& s = *d.signal;
  switch (column) {
    case kNameColumn:
      return s.name;
    case kValueColumn:
      // Not-available and error states show as words; any value-table text still shows in its own
      // column.
      switch (d.state) {
        case dbc::ValueState::kNotAvailable:
          return "n/a";
        case dbc::ValueState::kError:
          return "error";
        case dbc::ValueState::kValue:
          break;
      }
      return NumberText(d.value);
    case kUnitColumn:
      return s.unit;
    case kRawColumn:
      // Non-integer kinds show their raw bits in hexadecimal, one digit per four bits: a 32-bit
      // float gives "0x41480000".
      if (s.kind != dbc::ValueKind::kInteger) {
        char text[24];
        std::snprintf(text, sizeof text, "0x%0*llX", int(s.length / 4),
                      static_cast<unsigned long long>(d.raw));
        return text;
      }
      // Signed integers go through d.Integer(), so an 8-bit 0xFB reads "-5" rather than 251.
      return s.isSigned ? std::to_string(d.Integer()) : std::to_string(d.raw);
    case kSpnColumn:
      return s.spn != 0 ? std::to_string(s.spn) : std::string();
    case kTextColumn:
      return std::string(d.text);
    case kCommentColumn:
      return s.comment;
    // Message-only columns, such as PGN, are empty on a signal's row.
    default:
      return {};
  }
}

}  // namespace dashvell::live
