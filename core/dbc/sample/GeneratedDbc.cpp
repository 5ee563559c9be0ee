/*
 * Writes a sample J1939 DBC file for shape.messages messages numbered from shape.first, with LF or
 * CR LF endings and UTF-8 or Latin-1 text as the shape asks. Writer collects the lines.
 * WriteMessage gives each message its BO_ and SG_ lines, and GeneratedDbc wraps them in a header
 * and follows them with comments, attributes, value tables and float types naming the same
 * identifiers. A message's index alone picks its identifier, byte order, multiplexing and layout.
 */
#include "core/dbc/sample/GeneratedDbc.h"

#include <string_view>

namespace dashvell::dbc {
namespace {

// Set on every identifier written, above GeneratedMessageId's 29 bits, as DBC marks an extended
// identifier.
constexpr uint32_t kExtendedFlag = 0x80000000u;

// One signal of a message's layout: its length and what it reads as.
struct Slot {
  uint32_t length;
  enum { kUnsigned, kSigned, kFloat, kDouble } kind;
  const char* unit;
};

// Eight bytes of ordinary signals, and sixteen with a float and a double
// (a message that comes by transport).
constexpr Slot kPlain[kGeneratedSignalsPerMessage] = {
    {16, Slot::kUnsigned, "rpm"}, {8, Slot::kUnsigned, "%"},     {8, Slot::kSigned, "degC"},
    {2, Slot::kUnsigned, ""},     {2, Slot::kUnsigned, ""},      {4, Slot::kUnsigned, ""},
    {8, Slot::kUnsigned, "kPa"},  {16, Slot::kUnsigned, "km/h"},
};
constexpr Slot kFloating[kGeneratedSignalsPerMessage] = {
    {32, Slot::kFloat, "V"},  {64, Slot::kDouble, "km"},   {8, Slot::kUnsigned, "%"},
    {8, Slot::kSigned, "°C"}, {2, Slot::kUnsigned, ""},    {2, Slot::kUnsigned, ""},
    {4, Slot::kUnsigned, ""}, {8, Slot::kUnsigned, "kPa"},
};

// Motorola for every fourth message from 3, multiplexed for every tenth from 5, floating for every
// twenty-fifth from 11. Floating and multiplexed never meet, since i % 25 == 11 leaves i % 10 at 1
// or 6.
bool Motorola(int i) {
  return i % 4 == 3;
}
bool Multiplexed(int i) {
  return i % 10 == 5;
}
bool Floating(int i) {
  return i % 25 == 11;
}

std::string Raw(int i) {
  return std::to_string(kExtendedFlag | GeneratedMessageId(i));
}
std::string MessageName(int i) {
  return "MSG" + std::to_string(i);
}
std::string SignalName(int i, int k) {
  return "Sig" + std::to_string(i) + "_" + std::to_string(k);
}

class Writer {
 public:
  explicit Writer(const DbcShape& shape) : shape_(shape) {}

  // One line; "°" as the shape asks.
  void Line(std::string_view text = {}) {
    if (shape_.latin1) {
      for (size_t at = 0; at < text.size(); ++at) {
        // Only the two-byte UTF-8 degree sign becomes the single byte 0xB0; every other byte is
        // copied.
        if (text.substr(at, 2) == "\xC2\xB0") {
          out_ += '\xB0';
          ++at;
        } else {
          out_ += text[at];
        }
      }
    } else {
      out_ += text;
    }
    out_ += shape_.crlf ? "\r\n" : "\n";
  }
  std::string Take() { return std::move(out_); }

 private:
  const DbcShape& shape_;
  std::string out_;
};

void WriteMessage(Writer& w, int i) {
  const Slot* slots = Floating(i) ? kFloating : kPlain;
  // Both layouts fill their size exactly: 64 bits for the plain one, 128 for the floating one.
  const int size = Floating(i) ? 16 : 8;
  const char* transmitters[] = {"Engine", "Transmission", "Brakes", "Cab"};
  w.Line("BO_ " + Raw(i) + " " + MessageName(i) + ": " + std::to_string(size) + " " +
         transmitters[i % 4]);
  uint32_t linear = 0;  // the first bit of the next slot, counted from byte 0's first bit
  for (int k = 0; k < kGeneratedSignalsPerMessage; ++k) {
    const Slot& s = slots[k];
    // Intel: the least significant bit at linear; Motorola: the most
    // significant bit, bit 7 - linear % 8 of byte linear / 8.
    const uint32_t start = Motorola(i) ? (linear / 8) * 8 + (7 - linear % 8) : linear;
    // In a multiplexed message the second signal selects, and the later ones
    // take turns over the same bits after it.
    std::string mux;
    // Plain multiplexed layout: signal 1 at bits 16 to 23 selects; signals 2 and 3 both start at
    // bit 24, signals 4 and 5 at 26, and signals 6 and 7 at 30.
    if (Multiplexed(i) && k == 1) mux = " M";
    if (Multiplexed(i) && k >= 2) mux = " m" + std::to_string(k % 2);
    const bool isSigned = s.kind == Slot::kSigned;
    // 16-bit signals scale by 0.125, 32- and 64-bit ones by 1, and the rest by 0.5.
    const std::string factor = s.length == 16 ? "0.125" : s.length >= 32 ? "1" : "0.5";
    const std::string offset = isSigned ? "-40" : "0";
    w.Line(" SG_ " + SignalName(i, k) + mux + " : " + std::to_string(start) + "|" +
           std::to_string(s.length) + "@" + (Motorola(i) ? "0" : "1") + (isSigned ? "-" : "+") +
           " (" + factor + "," + offset + ") [0|8031.875] \"" + s.unit + "\" Cab,Brakes");
    // An m0 signal leaves linear where it is, so the m1 signal after it starts on the same bit.
    if (!(Multiplexed(i) && k >= 2 && k % 2 == 0)) linear += s.length;
  }
  w.Line();
}

}  // namespace

uint32_t GeneratedMessageId(int i) {
  const auto n = uint32_t(i);
  // PDU1 for every third message (the destination in PS), PDU2 for the rest.
  const uint32_t pf = i % 3 == 1 ? 0xC0 + (n / 256) % 32 : 0xF0 + (n / 256) % 16;
  const uint32_t ps = n % 256;
  const uint32_t sa = (n % 7) * 3;
  // i = 1 gives PF 0xC0, PS 1, SA 3 and, with priority 6, 0x18C00103; i = 2 gives PF 0xF0, PS 2,
  // SA 6, that is 0x18F00206.
  return (6u << 26) | (pf << 16) | (ps << 8) | sa;
}

std::string GeneratedDbc(const DbcShape& shape) {
  Writer w(shape);
  w.Line("VERSION \"\"");
  w.Line();
  w.Line("NS_ :");
  for (const char* symbol : {"NS_DESC_", "CM_", "BA_DEF_", "BA_", "VAL_", "CAT_DEF_", "CAT_",
                             "FILTER", "BA_DEF_DEF_", "SIG_VALTYPE_", "BO_TX_BU_"}) {
    w.Line(std::string("\t") + symbol);
  }
  w.Line();
  w.Line("BS_:");
  w.Line();
  w.Line("BU_: Engine Transmission Brakes Cab");
  w.Line("VAL_TABLE_ Status 3 \"not available\" 2 \"error\" 1 \"on\" 0 \"off\" ;");
  w.Line();
  for (int i = shape.first; i < shape.first + shape.messages; ++i) WriteMessage(w, i);

  for (int i = shape.first; i < shape.first + shape.messages; ++i) {
    w.Line("CM_ BO_ " + Raw(i) + " \"Message " + std::to_string(i) +
           ", \\\"quoted\\\" at 20 °C\";");
    // The newline inside this comment's quotes is a bare LF even when the shape asks for CR LF.
    w.Line("CM_ SG_ " + Raw(i) + " " + SignalName(i, 0) + " \"First signal of message " +
           std::to_string(i) + ",\nover two lines\";");
  }
  w.Line("BA_DEF_ BO_  \"GenMsgCycleTime\" INT 0 65535;");
  w.Line("BA_DEF_ SG_  \"SPN\" INT 0 524287;");
  w.Line("BA_DEF_ BO_  \"VFrameFormat\" ENUM  \"StandardCAN\",\"ExtendedCAN\",\"J1939PG\";");
  w.Line("BA_DEF_DEF_  \"GenMsgCycleTime\" 1000;");
  w.Line("BA_DEF_DEF_  \"SPN\" 0;");
  w.Line("BA_DEF_DEF_  \"VFrameFormat\" \"J1939PG\";");
  for (int i = shape.first; i < shape.first + shape.messages; ++i) {
    // Every fifth message gets no GenMsgCycleTime of its own, leaving the 1000 default; i = 7 gets
    // 80.
    if (i % 5 != 0)
      w.Line("BA_ \"GenMsgCycleTime\" BO_ " + Raw(i) + " " + std::to_string(10 * (1 + i % 10)) +
             ";");
    w.Line("BA_ \"VFrameFormat\" BO_ " + Raw(i) + " 2;");
    for (int k = 0; k < kGeneratedSignalsPerMessage; ++k) {
      w.Line("BA_ \"SPN\" SG_ " + Raw(i) + " " + SignalName(i, k) + " " +
             std::to_string(1000 + i * kGeneratedSignalsPerMessage + k) + ";");
    }
  }
  for (int i = shape.first; i < shape.first + shape.messages; ++i) {
    const Slot* slots = Floating(i) ? kFloating : kPlain;
    for (int k = 0; k < kGeneratedSignalsPerMessage; ++k) {
      // Only 2-bit signals get a value table; its 3 and 2 match what ReservedState reads as not
      // available and error at that length.
      if (slots[k].length != 2) continue;
      w.Line("VAL_ " + Raw(i) + " " + SignalName(i, k) +
             " 3 \"not available\" 2 \"error\" 1 \"on\" 0 \"off\" ;");
    }
  }
  for (int i = shape.first; i < shape.first + shape.messages; ++i) {
    if (!Floating(i)) continue;
    // The floating layout's first two slots, of 32 and 64 bits, are marked IEEE float (1) and
    // double (2).
    w.Line("SIG_VALTYPE_ " + Raw(i) + " " + SignalName(i, 0) + " : 1;");
    w.Line("SIG_VALTYPE_ " + Raw(i) + " " + SignalName(i, 1) + " : 2;");
  }
  return w.Take();
}

}  // namespace dashvell::dbc
