// Signal values from data bytes, each expected raw value worked out by hand
// from the bit layout in the row's comment: Intel and Motorola signals
// crossing bytes, signed, float and double, 1 and 64 bits; J1939's reserved
// ranges; value texts; multiplexing; data shorter than the message.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/dbc/SignalDecoding.h"
#include "core/dbc/tests/DbcTestHelpers.h"
#include "tests/support/NamedRows.h"

namespace dashvell::dbc {
namespace {

using dashvell::PrintTo;  // names the rows in gtest's printouts
using testing::Loaded;
using testing::MessageNamed;
using testing::SignalNamed;
using testing::WarningsText;

// One signal S in message M of `size` bytes (identifier 0x98FEF1FE, which
// is 2566844926), made a float (1) or double (2) when valueType says so.
struct DecodeCase : NamedRow {
  int size;
  const char* layout;  // what follows "SG_ S : "
  int valueType;       // SIG_VALTYPE_: 0 integer, 1 float, 2 double
  std::vector<uint8_t> data;
  uint64_t raw;
  double value;
  ValueState state;
};

constexpr auto kValue = ValueState::kValue;
constexpr auto kNa = ValueState::kNotAvailable;
constexpr auto kError = ValueState::kError;

const DecodeCase kDecodes[] = {
    // Bits 12 to 23: byte 1's high nibble 0xA, then byte 2 (0xBC) above it:
    // 0xBCA = 3018; 3018 x 0.5 - 10.
    {"IntelAcrossBytes",
     8,
     "12|12@1+ (0.5,-10)",
     0,
     {0x00, 0xA0, 0xBC, 0, 0, 0, 0, 0},
     0xBCA,
     1499,
     kValue},
    // Most significant bit 3 of byte 0: byte 0's bits 3 to 0 (0xA of 0x5A),
    // then byte 1 (0xC3): 0xAC3 = 2755.
    {"MotorolaAcrossBytes",
     8,
     "3|12@0+ (1,0)",
     0,
     {0x5A, 0xC3, 0, 0, 0, 0, 0, 0},
     0xAC3,
     2755,
     kValue},
    // Most significant bit 5 of byte 1: bits 5 to 0 of 0x2D (101101), all of
    // byte 2 (10000001), bits 7 and 6 of byte 3 (11): 1011 0110 0000 0111 =
    // 0xB607 = 46599; x 0.25.
    {"MotorolaAcrossThreeBytes",
     8,
     "13|16@0+ (0.25,0)",
     0,
     {0, 0x2D, 0x81, 0xC0, 0, 0, 0, 0},
     0xB607,
     11649.75,
     kValue},
    // J1939's own layout: little-endian bytes 2 and 3, 0x3840 = 14400; / 256.
    {"IntelWholeBytes",
     8,
     "8|16@1+ (0.00390625,0)",
     0,
     {0xFF, 0x40, 0x38, 0xFF, 0, 0, 0, 0},
     0x3840,
     56.25,
     kValue},
    // Byte 1 = 0xF6: -10 as a signed byte; -10 - 40.
    {"SignedByte", 8, "8|8@1- (1,-40)", 0, {0, 0xF6, 0, 0, 0, 0, 0, 0}, 0xF6, -50, kValue},
    // Bits 4 to 15: 0x3 from byte 0's high nibble, byte 1 (0x80) above it:
    // 0x803, negative in 12 bits: 0x803 - 0x1000 = -2045; x 0.5.
    {"SignedIntel12Bits",
     8,
     "4|12@1- (0.5,0)",
     0,
     {0x30, 0x80, 0, 0, 0, 0, 0, 0},
     0x803,
     -1022.5,
     kValue},
    // Bytes 0 and 1 big-endian: 0xFF38 = -200 in 16 bits.
    {"SignedMotorola", 8, "7|16@0- (1,0)", 0, {0xFF, 0x38, 0, 0, 0, 0, 0, 0}, 0xFF38, -200, kValue},
    // A signed signal has no reserved range: 0xFF is -1.
    {"SignedAllOnesIsMinusOne",
     8,
     "0|8@1- (1,0)",
     0,
     {0xFF, 0, 0, 0, 0, 0, 0, 0},
     0xFF,
     -1,
     kValue},
    // 1.5f is 0x3FC00000, little-endian 00 00 C0 3F; 1.5 x 2 + 1.
    {"FloatIntel",
     8,
     "0|32@1- (2,1)",
     1,
     {0x00, 0x00, 0xC0, 0x3F, 0, 0, 0, 0},
     0x3FC00000,
     4,
     kValue},
    // -12.5f is 0xC1480000, big-endian from byte 0.
    {"FloatMotorola",
     8,
     "7|32@0- (1,0)",
     1,
     {0xC1, 0x48, 0x00, 0x00, 0, 0, 0, 0},
     0xC1480000,
     -12.5,
     kValue},
    // A float's bits 0x7FC00000 are a NaN, not J1939's "not available".
    {"FloatOfAllOnesIsNoReservedValue",
     8,
     "0|32@1+ (1,0)",
     1,
     {0xFF, 0xFF, 0xFF, 0xFF},
     0xFFFFFFFF,
     NAN,
     kValue},
    // 3.141592653589793 is 0x400921FB54442D18, little-endian.
    {"DoubleIntel",
     8,
     "0|64@1- (1,0)",
     2,
     {0x18, 0x2D, 0x44, 0x54, 0xFB, 0x21, 0x09, 0x40},
     0x400921FB54442D18,
     3.141592653589793,
     kValue},
    // -123.456 is 0xC05EDD2F1A9FBE77, big-endian in bytes 8 to 15 of a
    // 16-byte message (most significant bit 7 of byte 8 is start bit 71).
    {"DoubleMotorolaBeyondEightBytes",
     16,
     "71|64@0- (1,0)",
     2,
     {0, 0, 0, 0, 0, 0, 0, 0, 0xC0, 0x5E, 0xDD, 0x2F, 0x1A, 0x9F, 0xBE, 0x77},
     0xC05EDD2F1A9FBE77,
     -123.456,
     kValue},
    // Bits 4 to 67 over nine bytes: 1 from byte 0's high nibble, zeros, and
    // byte 8's low nibble 0xF on top: 0xF000000000000001.
    {"SixtyFourBitsOverNineBytes",
     9,
     "4|64@1+ (1,0)",
     0,
     {0x10, 0, 0, 0, 0, 0, 0, 0, 0x0F},
     0xF000000000000001,
     17293822569102704641.0,
     kValue},
    // The top bit of byte 7.
    {"OneBit", 8, "63|1@1+ (1,0)", 0, {0, 0, 0, 0, 0, 0, 0, 0x80}, 1, 1, kValue},
    // Reserved ranges of unsigned signals, from the data.
    {"TwoBitsThreeIsNotAvailable", 8, "2|2@1+ (1,0)", 0, {0x0C}, 3, 3, kNa},
    {"TwoBitsTwoIsError", 8, "2|2@1+ (1,0)", 0, {0x08}, 2, 2, kError},
    {"SixteenBitsFExxIsError", 8, "8|16@1+ (0.125,0)", 0, {0, 0x34, 0xFE}, 0xFE34, 8134.5, kError},
    {"TwelveBitsAllOnesIsNotAvailable", 8, "0|12@1+ (1,0)", 0, {0xFF, 0x0F}, 0xFFF, 4095, kNa},
};

class Decode : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(Decode, RawValueAndState) {
  const DecodeCase& c = GetParam();
  std::string text = "BO_ 2566844926 M: " + std::to_string(c.size) + " X\n SG_ S : " + c.layout +
                     " [0|0] \"\" X\n";
  if (c.valueType != 0)
    text += "SIG_VALTYPE_ 2566844926 S : " + std::to_string(c.valueType) + ";\n";
  const Database db = Loaded(text);
  ASSERT_TRUE(db.Warnings().empty()) << WarningsText(db);
  const Message* m = MessageNamed(db, "M");
  const Signal* s = SignalNamed(m, "S");
  ASSERT_NE(s, nullptr);
  // Rows that give fewer bytes than the message mean the rest are zero.
  std::vector<uint8_t> data = c.data;
  data.resize(size_t(c.size), 0);
  ASSERT_TRUE(IsPresent(*m, *s, data));
  const DecodedSignal d = Evaluate(*s, data);
  EXPECT_EQ(d.signal, s);
  EXPECT_EQ(d.raw, c.raw);
  if (std::isnan(c.value)) {
    EXPECT_TRUE(std::isnan(d.value)) << d.value;
  } else {
    EXPECT_EQ(d.value, c.value);
  }
  EXPECT_EQ(d.state, c.state);
}

INSTANTIATE_TEST_SUITE_P(SignalDecoding, Decode, ::testing::ValuesIn(kDecodes), RowName());

struct ReservedCase : NamedRow {
  uint32_t length;
  uint64_t raw;
  ValueState state;
};

const ReservedCase kReserved[] = {
    {"TwoBitsOff", 2, 0, kValue},
    {"TwoBitsOn", 2, 1, kValue},
    {"TwoBitsError", 2, 2, kError},
    {"TwoBitsNotAvailable", 2, 3, kNa},
    {"OneBitHasNone", 1, 1, kValue},
    {"EightBitsFA", 8, 0xFA, kValue},
    {"EightBitsFB", 8, 0xFB, kValue},
    {"EightBitsFE", 8, 0xFE, kError},
    {"EightBitsFF", 8, 0xFF, kNa},
    {"SixteenBitsFDFF", 16, 0xFDFF, kValue},
    {"SixteenBitsFE00", 16, 0xFE00, kError},
    {"SixteenBitsFF00", 16, 0xFF00, kNa},
    {"SixteenBitsFFFF", 16, 0xFFFF, kNa},
    {"ThirtyTwoBitsFAFFFFFF", 32, 0xFAFFFFFF, kValue},
    {"ThirtyTwoBitsFE000000", 32, 0xFE000000, kError},
    {"ThirtyTwoBitsFF123456", 32, 0xFF123456, kNa},
    {"FourBitsFourteen", 4, 14, kValue},
    {"FourBitsAllOnes", 4, 15, kNa},
    {"TwelveBitsFEF", 12, 0xFEF, kValue},
    {"TwelveBitsAllOnes", 12, 0xFFF, kNa},
    {"TwentyFourBitsFExxxx", 24, 0xFE0000, kValue},
    {"TwentyFourBitsAllOnes", 24, 0xFFFFFF, kNa},
    {"SixtyFourBitsAllOnes", 64, 0xFFFFFFFFFFFFFFFF, kNa},
    {"SixtyFourBitsFE", 64, 0xFEFFFFFFFFFFFFFF, kValue},
};

class Reserved : public ::testing::TestWithParam<ReservedCase> {};

TEST_P(Reserved, ByLength) {
  EXPECT_EQ(ReservedState(GetParam().raw, GetParam().length), GetParam().state);
}

INSTANTIATE_TEST_SUITE_P(SignalDecoding, Reserved, ::testing::ValuesIn(kReserved), RowName());

// The names of the signals DecodeMessage reports for `data`.
std::vector<std::string> Present(const Message& m, std::vector<uint8_t> data) {
  std::vector<std::string> names;
  DecodeMessage(m, data, [&](const DecodedSignal& d) { names.push_back(d.signal->name); });
  return names;
}

using Names = std::vector<std::string>;

constexpr const char kMultiplexed[] = R"(BO_ 2566844926 M: 8 X
 SG_ Selector M : 0|8@1+ (1,0) [0|0] "" X
 SG_ A m1 : 8|8@1+ (1,0) [0|0] "" X
 SG_ B m2 : 8|16@1+ (1,0) [0|0] "" X
 SG_ Always : 56|8@1+ (1,0) [0|0] "" X
)";

TEST(SignalDecoding, MultiplexedSignalsOnlyWhenSelected) {
  const Database db = Loaded(kMultiplexed);
  ASSERT_TRUE(db.Warnings().empty()) << WarningsText(db);
  const Message& m = *MessageNamed(db, "M");
  EXPECT_EQ(m.multiplexor, 0);
  EXPECT_EQ(Present(m, {1, 0x22, 0x33, 0, 0, 0, 0, 7}), (Names{"Selector", "A", "Always"}));
  EXPECT_EQ(Present(m, {2, 0x22, 0x33, 0, 0, 0, 0, 7}), (Names{"Selector", "B", "Always"}));
  EXPECT_EQ(Present(m, {3, 0x22, 0x33, 0, 0, 0, 0, 7}), (Names{"Selector", "Always"}));
  // B as selected: bytes 1 and 2 little-endian, 0x3322.
  DecodeMessage(m, std::vector<uint8_t>{2, 0x22, 0x33, 0, 0, 0, 0, 7}, [](const DecodedSignal& d) {
    if (d.signal->name == "B") {
      EXPECT_EQ(d.raw, 0x3322u);
    }
  });
}

TEST(SignalDecoding, DataShorterThanTheMessageDecodesWhatItHolds) {
  const Database db = Loaded(kMultiplexed);
  const Message& m = *MessageNamed(db, "M");
  EXPECT_EQ(Present(m, {2, 0x22}), (Names{"Selector"})) << "B needs three bytes";
  EXPECT_EQ(Present(m, {1, 0x22}), (Names{"Selector", "A"}));
  EXPECT_EQ(Present(m, {}), Names{});
}

TEST(SignalDecoding, DataLongerThanTheMessageDecodesTheMessagesSignals) {
  const Database db = Loaded(kMultiplexed);
  const Message& m = *MessageNamed(db, "M");
  EXPECT_EQ(Present(m, std::vector<uint8_t>(1785, 1)), (Names{"Selector", "A", "Always"}));
}

TEST(SignalDecoding, ASignalBeyondItsMessageIsNeverDecoded) {
  const Database db = Loaded(R"(BO_ 2566844926 M: 4 X
 SG_ In : 0|8@1+ (1,0) [0|0] "" X
 SG_ Far : 24|16@1+ (1,0) [0|0] "" X
)");
  // Even from eight bytes that would hold it.
  EXPECT_EQ(Present(*MessageNamed(db, "M"), {1, 2, 3, 4, 5, 6, 7, 8}), (Names{"In"}));
}

TEST(SignalDecoding, ValueTextsBesideTheirNumbers) {
  const Database db = Loaded(R"(BO_ 2566844926 M: 8 X
 SG_ Switch : 0|2@1+ (1,0) [0|3] "" X
 SG_ Gear : 8|8@1- (1,0) [-125|125] "" X
 SG_ Plain : 16|8@1+ (1,0) [0|250] "" X
VAL_TABLE_ Gears -1 "reverse" 0 "neutral" 126 "park" ;
VAL_ 2566844926 Switch 0 "off" 1 "on" 2 "error" 3 "not available" ;
VAL_ 2566844926 Gear Gears ;
)");
  ASSERT_TRUE(db.Warnings().empty()) << WarningsText(db);
  const Message& m = *MessageNamed(db, "M");
  struct Seen {
    std::string text;
    ValueState state;
    int64_t integer;
  };
  std::vector<Seen> seen;
  // Switch = 1, Gear = 0xFF (-1), Plain = 0.
  DecodeMessage(m, std::vector<uint8_t>{0x01, 0xFF, 0x00, 0, 0, 0, 0, 0},
                [&](const DecodedSignal& d) {
                  seen.push_back({std::string(d.text), d.state, d.Integer()});
                });
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0].text, "on");
  EXPECT_EQ(seen[1].text, "reverse");
  EXPECT_EQ(seen[1].integer, -1);
  EXPECT_EQ(seen[2].text, "");
  // A reserved value keeps its text too: Switch = 3.
  DecodeMessage(m, std::vector<uint8_t>{0x03, 0, 0, 0, 0, 0, 0, 0}, [&](const DecodedSignal& d) {
    if (d.signal->name != "Switch") return;
    EXPECT_EQ(d.state, kNa);
    EXPECT_EQ(d.text, "not available");
  });
}

}  // namespace
}  // namespace dashvell::dbc
