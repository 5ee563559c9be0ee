// The DBC reader against hand-written files: every statement it keeps, the
// same file with CR LF and in Latin-1, broken lines (a warning with its line
// number, and the rest loads), signals it cannot decode, several files into
// one database, and the generated file the bench loads.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "core/dbc/DbcReader.h"
#include "core/dbc/sample/GeneratedDbc.h"
#include "core/dbc/tests/DbcTestHelpers.h"
#include "tests/support/NamedRows.h"
#include "tests/support/TempDir.h"

namespace dashvell::dbc {
namespace {

using dashvell::PrintTo;  // names the rows in gtest's printouts
using testing::Loaded;
using testing::MessageNamed;
using testing::SignalNamed;
using testing::WarningsText;

// 2566844926 is 0x98FEF1FE: the extended flag and 0x18FEF1FE, CCVS (PGN
// 65265) from the null address; 2364540158 is 0x8CF004FE, EEC1 (PGN 61444)
// at priority 3.
constexpr const char kFull[] = R"(VERSION "1.0 \"beta\""

NS_ :
	NS_DESC_
	CM_
	BA_DEF_

BS_:

BU_: Engine Cab Vector__XXX

BO_ 2566844926 CCVS1: 8 Engine
 SG_ WheelBasedVehicleSpeed : 8|16@1+ (0.00390625,0) [0|250.996] "km/h" Cab,Brakes
 SG_ ParkingBrakeSwitch : 2|2@1+ (1,0) [0|3] "" Cab

BO_ 2364540158 EEC1: 8 Vector__XXX
 SG_ EngineSpeed : 24|16@1+ (0.125,0) [0|8031.875] "rpm" Vector__XXX
 SG_ OilTemperature : 39|16@0- (0.03125,-273) [-273|1735] "°C" Cab

CM_ "the network";
CM_ BU_ Engine "engine controller";
CM_ BO_ 2566844926 "Cruise control/vehicle speed";
CM_ SG_ 2566844926 WheelBasedVehicleSpeed "Speed of the vehicle
as the wheels give it, in \"km/h\"";
BA_DEF_ SG_ "SPN" INT 0 524287;
BA_DEF_ BO_ "GenMsgCycleTime" INT 0 3600000;
BA_DEF_ BO_ "VFrameFormat" ENUM "StandardCAN","ExtendedCAN","J1939PG";
BA_DEF_DEF_ "SPN" 0;
BA_DEF_DEF_ "GenMsgCycleTime" 1000;
BA_ "GenMsgCycleTime" BO_ 2566844926 100;
BA_ "VFrameFormat" BO_ 2566844926 2;
BA_ "SPN" SG_ 2566844926 WheelBasedVehicleSpeed 84;
BA_ "SPN" SG_ 2566844926 ParkingBrakeSwitch 70;
VAL_ 2566844926 ParkingBrakeSwitch 3 "not available" 2 "error" 1 "set" 0 "not set" ;
SIG_VALTYPE_ 2364540158 EngineSpeed : 0;
)";

TEST(DbcReader, KeepsWhatEveryStatementSays) {
  Database db;
  const LoadResult r = LoadDbcText(db, kFull, "full.dbc");
  EXPECT_TRUE(r.read);
  // The escaped quotes of VERSION come back plain: the file's "1.0 \"beta\"" gives the text 1.0
  // "beta", with no backslashes left.
  EXPECT_EQ(r.version, "1.0 \"beta\"");
  EXPECT_EQ(r.messages, 2u);
  EXPECT_FALSE(r.latin1);
  EXPECT_TRUE(db.Warnings().empty()) << WarningsText(db);
  // BU_ names three nodes but only two are kept, since Vector__XXX stands for no node; Brakes,
  // named only as a receiver, adds no node either.
  ASSERT_EQ(db.Nodes().size(), 2u);
  EXPECT_EQ(db.Nodes()[0], "Engine");
  EXPECT_EQ(db.Nodes()[1], "Cab");
  ASSERT_EQ(db.Messages().size(), 2u);

  const Message& ccvs = db.Messages()[0];
  EXPECT_EQ(ccvs.name, "CCVS1");
  // 2566844926 is 0x98FEF1FE; the kept id is 0x18FEF1FE, its top bit cleared and carried by
  // `extended` instead.
  EXPECT_EQ(ccvs.id, 0x18FEF1FEu);
  EXPECT_TRUE(ccvs.extended);
  // PF 0xFE is at least 0xF0, a PDU2 group, so the PS byte 0xF1 belongs to the PGN: 0xFEF1 =
  // 65265; the source is the low byte 0xFE.
  EXPECT_EQ(ccvs.Pgn(), 65265u);
  EXPECT_EQ(ccvs.Source(), 0xFE);
  EXPECT_EQ(ccvs.size, 8u);
  EXPECT_EQ(ccvs.transmitter, "Engine");
  EXPECT_EQ(ccvs.comment, "Cruise control/vehicle speed");
  // The BA_ value 100 for this message wins over the BA_DEF_DEF_ default of 1000.
  EXPECT_EQ(ccvs.cycleTimeMs, 100u);
  // -1 marks a message with no multiplexor signal.
  EXPECT_EQ(ccvs.multiplexor, -1);

  const Signal* speed = SignalNamed(&ccvs, "WheelBasedVehicleSpeed");
  ASSERT_NE(speed, nullptr);
  // "8|16@1+" is start bit 8, 16 bits long, @1 Intel, '+' unsigned.
  EXPECT_EQ(speed->startBit, 8u);
  EXPECT_EQ(speed->length, 16u);
  EXPECT_EQ(speed->order, ByteOrder::kIntel);
  EXPECT_FALSE(speed->isSigned);
  EXPECT_EQ(speed->kind, ValueKind::kInteger);
  // Exact comparison holds because 0.00390625 is 1/256, exactly representable as a double.
  EXPECT_EQ(speed->factor, 0.00390625);
  EXPECT_EQ(speed->offset, 0);
  EXPECT_EQ(speed->minimum, 0);
  EXPECT_EQ(speed->maximum, 250.996);
  EXPECT_EQ(speed->unit, "km/h");
  // Receivers keep their file order, and Brakes is kept though it is not among the BU_ nodes.
  EXPECT_EQ(speed->receivers, (std::vector<std::string>{"Cab", "Brakes"}));
  // The comment that spans two lines keeps its line break, and its escaped quotes are unescaped.
  EXPECT_EQ(speed->comment, "Speed of the vehicle\nas the wheels give it, in \"km/h\"");
  EXPECT_EQ(speed->spn, 84u);
  EXPECT_TRUE(speed->decodable);

  const Signal* brake = SignalNamed(&ccvs, "ParkingBrakeSwitch");
  ASSERT_NE(brake, nullptr);
  EXPECT_EQ(brake->spn, 70u);
  ASSERT_EQ(brake->values.size(), 4u);
  // VAL_ lists its pairs from 3 down to 0; each value still finds its own text whatever the order.
  EXPECT_EQ(brake->TextOf(0), "not set");
  EXPECT_EQ(brake->TextOf(1), "set");
  EXPECT_EQ(brake->TextOf(3), "not available");
  // 4 has no text, so TextOf gives the empty string rather than failing.
  EXPECT_EQ(brake->TextOf(4), "");

  const Message& eec1 = db.Messages()[1];
  EXPECT_EQ(eec1.id, 0x0CF004FEu);
  EXPECT_EQ(eec1.Pgn(), 61444u);
  EXPECT_EQ(eec1.transmitter, "");  // Vector__XXX: no node
  EXPECT_EQ(eec1.cycleTimeMs, 1000u) << "the default of BA_DEF_DEF_";
  const Signal* oil = SignalNamed(&eec1, "OilTemperature");
  ASSERT_NE(oil, nullptr);
  // "39|16@0-" is @0 Motorola, '-' signed.
  EXPECT_EQ(oil->order, ByteOrder::kMotorola);
  EXPECT_TRUE(oil->isSigned);
  EXPECT_EQ(oil->offset, -273);
  EXPECT_EQ(oil->minimum, -273);
  // The unit keeps the file's UTF-8 bytes for "°".
  EXPECT_EQ(oil->unit, "°C");
  // No BA_ gives OilTemperature an SPN, so it takes the BA_DEF_DEF_ default of 0.
  EXPECT_EQ(oil->spn, 0u);
  const Signal* rpm = SignalNamed(&eec1, "EngineSpeed");
  ASSERT_NE(rpm, nullptr);
  // A receiver list of only Vector__XXX gives an empty list.
  EXPECT_TRUE(rpm->receivers.empty());
}

// The same file with CR LF line ends, and in Latin-1 ("°" is the one byte
// 0xB0), reads as the same database.
std::string WithCrLf(std::string_view text) {
  // Puts a CR before every LF, so "a\nb" becomes "a\r\nb"; kFull has no CR of its own, so none is
  // doubled.
  std::string out;
  for (const char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

// Each UTF-8 pair C2 B0 becomes the single byte B0 and every other byte is copied; `++at` skips
// the pair's second byte, and substr near the end just gives fewer than two bytes.
std::string InLatin1(std::string_view text) {
  // Built by appending: GCC 12 at -O3 reports a false -Wrestrict (an error
  // in the strict build) on replacing two bytes of a string by one.
  std::string out;
  for (size_t at = 0; at < text.size(); ++at) {
    if (text.substr(at, 2) == "\xC2\xB0") {
      out += '\xB0';
      ++at;
    } else {
      out += text[at];
    }
  }
  return out;
}

// Compares names, comments, units, receivers, value-text counts and SPNs; an ASSERT here returns
// from this helper only, and the test goes on.
void ExpectSameDatabase(const Database& a, const Database& b) {
  ASSERT_EQ(a.Messages().size(), b.Messages().size());
  for (size_t i = 0; i < a.Messages().size(); ++i) {
    const Message& x = a.Messages()[i];
    const Message& y = b.Messages()[i];
    EXPECT_EQ(x.name, y.name);
    EXPECT_EQ(x.comment, y.comment);
    ASSERT_EQ(x.signals.size(), y.signals.size());
    for (size_t k = 0; k < x.signals.size(); ++k) {
      EXPECT_EQ(x.signals[k].name, y.signals[k].name);
      EXPECT_EQ(x.signals[k].unit, y.signals[k].unit);
      EXPECT_EQ(x.signals[k].comment, y.signals[k].comment);
      EXPECT_EQ(x.signals[k].receivers, y.signals[k].receivers);
      EXPECT_EQ(x.signals[k].values.size(), y.signals[k].values.size());
      EXPECT_EQ(x.signals[k].spn, y.signals[k].spn);
    }
  }
}

TEST(DbcReader, CrLfLineEndsReadAsLf) {
  const Database lf = Loaded(kFull);
  Database crlf;
  // Loaded directly rather than through Loaded() so that the LoadResult can be checked too.
  const LoadResult r = LoadDbcText(crlf, WithCrLf(kFull), "crlf.dbc");
  EXPECT_EQ(r.messages, 2u);
  EXPECT_TRUE(crlf.Warnings().empty()) << WarningsText(crlf);
  ExpectSameDatabase(lf, crlf);
  // The comment that runs over two lines keeps its LF alone.
  EXPECT_EQ(crlf.Messages()[0].signals[0].comment,
            "Speed of the vehicle\nas the wheels give it, in \"km/h\"");
}

TEST(DbcReader, Latin1IsReadAsUtf8) {
  const Database utf8 = Loaded(kFull);
  Database latin1;
  // Both changes at once: Latin-1 bytes on lines that end in CR LF.
  const LoadResult r = LoadDbcText(latin1, InLatin1(WithCrLf(kFull)), "latin1.dbc");
  // `latin1` reports that the text was not valid UTF-8 and was read as Latin-1.
  EXPECT_TRUE(r.latin1);
  EXPECT_TRUE(latin1.Warnings().empty()) << WarningsText(latin1);
  ExpectSameDatabase(utf8, latin1);
  // The literal is split so that "C" is not read as a third hex digit of the \xB0 escape.
  EXPECT_EQ(latin1.Messages()[1].signals[1].unit,
            "\xC2\xB0"
            "C");
}

// The three bytes EF BB BF before the first statement give no warning and the message still loads.
TEST(DbcReader, ByteOrderMarkIsDropped) {
  const Database db = Loaded(
      "\xEF\xBB\xBF"
      "BO_ 2566844926 CCVS1: 8 Engine\n");
  EXPECT_TRUE(db.Warnings().empty()) << WarningsText(db);
  EXPECT_EQ(db.Messages().size(), 1u);
}

// Broken lines, each a warning with its line; the rest of the file loads.
constexpr const char kBroken[] = R"(VERSION "x"

BO_ 2364540158 EEC1: 8 Engine
 SG_ EngineSpeed : 24|16@1+ (0.125,0) [0|8031.875] "rpm" Cab
 SG_ Broken : 8|8@2+ (1,0) [0|0] "" Cab
 SG_ NoParentheses : 8|8@1+ 1,0 [0|0] "" Cab
 SG_ Torque : 16|8@1+ (1,-125) [-125|125] "%" Cab
GARBAGE here
BO_ notanumber X: 8 Engine
 SG_ Lost : 0|8@1+ (1,0) [0|0] "" Cab
BO_ 2566844926 CCVS: 8 Engine
 SG_ Speed : 8|16@1+ (0.00390625,0) [0|250.996] "km/h" Cab
CM_ SG_ 2364540158 Missing "no such signal";
CM_ BO_ 2566844926 "a quote that ends
BA_ "SPN" SG_ 2566844926 Speed 84;
VAL_ 2566844926 Speed 0 "zero" 1 ;
SIG_VALTYPE_ 2566844926 Speed : 1;
CM_ BO_ 2364540158 "after all that"
BA_ "GenMsgCycleTime" BO_ 2364540158 50;
CM_ BO_ 99 "no such message";
BA_ "GenMsgCycleTime" BO_ 2566844926 -5;
)";

TEST(DbcReader, BrokenLinesAreWarnedWithTheirLineAndTheRestLoads) {
  const Database db = Loaded(kBroken, "broken.dbc");
  std::vector<uint32_t> lines;
  for (const Warning& w : db.Warnings()) {
    EXPECT_EQ(w.file, "broken.dbc");
    lines.push_back(w.line);
  }
  // 5: @2; 6: no (factor,offset); 8: no statement; 9: no identifier (its
  // SG_ on line 10 goes unmentioned); 13: no such signal; 14: the quote
  // closes on line 15 and no ';' follows; 16: a value without its text;
  // 17: a float of 16 bits; 20: no such message; 21: a negative cycle time.
  EXPECT_EQ(lines, (std::vector<uint32_t>{5, 6, 8, 9, 13, 14, 16, 17, 20, 21})) << WarningsText(db);
  // rfind with position 0 matches only at the start, so this checks that ToString begins with
  // "file:line: ".
  EXPECT_EQ(db.Warnings()[0].ToString().rfind("broken.dbc:5: ", 0), 0u)
      << db.Warnings()[0].ToString();

  // Only EEC1 and CCVS remain; the BO_ with "notanumber" as its identifier is dropped, and with it
  // its signal Lost.
  ASSERT_EQ(db.Messages().size(), 2u);
  const Message* eec1 = MessageNamed(db, "EEC1");
  ASSERT_NE(eec1, nullptr);
  // Broken and NoParentheses are dropped, yet Torque after them is still added to EEC1.
  ASSERT_EQ(eec1->signals.size(), 2u);
  EXPECT_EQ(eec1->signals[0].name, "EngineSpeed");
  EXPECT_EQ(eec1->signals[1].name, "Torque");
  // A missing ';' is forgiven where the next line begins a statement.
  EXPECT_EQ(eec1->comment, "after all that");
  EXPECT_EQ(eec1->cycleTimeMs, 50u);

  const Signal* speed = SignalNamed(MessageNamed(db, "CCVS"), "Speed");
  ASSERT_NE(speed, nullptr);
  EXPECT_EQ(speed->spn, 84u) << "the BA_ line after the broken comment";
  EXPECT_TRUE(speed->values.empty());
  EXPECT_EQ(speed->kind, ValueKind::kFloat);
  // SIG_VALTYPE_ 1 still sets kind to kFloat, but a float needs 32 bits and Speed has 16, so it
  // cannot be decoded.
  EXPECT_FALSE(speed->decodable);
}

// Each row is a snippet that must give exactly one warning, on the given line, containing `says`.
struct WarnedCase : NamedRow {
  const char* text;
  uint32_t line;     // of the one warning
  const char* says;  // a part of its text
};

const WarnedCase kWarned[] = {
    {"SignalBeyondItsMessage",
     "BO_ 2566844926 M: 4 X\n SG_ In : 0|8@1+ (1,0) [0|0] \"\" X\n"
     " SG_ Far : 24|16@1+ (1,0) [0|0] \"\" X\n",
     3, "beyond message M's 4 bytes"},
    {"MotorolaBeyondItsMessage", "BO_ 2566844926 M: 2 X\n SG_ Far : 7|24@0+ (1,0) [0|0] \"\" X\n",
     2, "reaches byte 3"},
    {"LongerThan64Bits", "BO_ 2566844926 M: 16 X\n SG_ Wide : 0|65@1+ (1,0) [0|0] \"\" X\n", 2,
     "65 bits long"},
    {"NoBits", "BO_ 2566844926 M: 8 X\n SG_ None : 0|0@1+ (1,0) [0|0] \"\" X\n", 2, "0 bits"},
    {"DoubleOf32Bits",
     "BO_ 2566844926 M: 8 X\n SG_ D : 0|32@1- (1,0) [0|0] \"\" X\n"
     "SIG_VALTYPE_ 2566844926 D : 2;\n",
     3, "not the 64 of a double"},
    {"MultiplexedWithoutMultiplexor",
     "\nBO_ 2566844926 M: 8 X\n SG_ A m1 : 8|8@1+ (1,0) [0|0] \"\" X\n", 2, "no multiplexor"},
    {"SecondMultiplexor",
     "BO_ 2566844926 M: 8 X\n SG_ A M : 0|8@1+ (1,0) [0|0] \"\" X\n"
     " SG_ B M : 8|8@1+ (1,0) [0|0] \"\" X\n",
     3, "has a multiplexor already"},
    {"ExtendedMultiplexing",
     "BO_ 2566844926 M: 8 X\n SG_ A M : 0|8@1+ (1,0) [0|0] \"\" X\n"
     " SG_ B m1M : 8|8@1+ (1,0) [0|0] \"\" X\n",
     3, "extended multiplexing"},
    {"SignalTwice",
     "BO_ 2566844926 M: 8 X\n SG_ A : 0|8@1+ (1,0) [0|0] \"\" X\n"
     " SG_ A : 8|8@1+ (1,0) [0|0] \"\" X\n",
     3, "appears twice"},
    {"MessageTwiceInOneFile", "BO_ 2566844926 M: 8 X\nBO_ 2566844926 N: 8 X\n", 2,
     "already defined on line 1"},
    {"SignalOutsideAMessage", "SG_ A : 0|8@1+ (1,0) [0|0] \"\" X\n", 1, "outside a message"},
    {"IdentifierBeyond29Bits", "BO_ 4294967295 M: 8 X\n SG_ A : 0|8@1+ (1,0) [0|0] \"\" X\n", 1,
     "no CAN identifier"},
    {"LargerThanAnyJ1939Message", "BO_ 2566844926 M: 1786 X\n", 1, "larger than any J1939"},
    {"UnterminatedString", "BO_ 2566844926 M: 8 X\nCM_ BO_ 2566844926 \"never ends;\n", 2,
     "does not end"},
    {"SpnBeyond19Bits",
     "BO_ 2566844926 M: 8 X\n SG_ A : 0|8@1+ (1,0) [0|0] \"\" X\n"
     "BA_ \"SPN\" SG_ 2566844926 A 524288;\n",
     3, "not a suspect parameter number"},
    {"ValueTableUnknown",
     "BO_ 2566844926 M: 8 X\n SG_ A : 0|8@1+ (1,0) [0|0] \"\" X\nVAL_ 2566844926 A Nope ;\n", 3,
     "no value table 'Nope'"},
};

class Warned : public ::testing::TestWithParam<WarnedCase> {};

TEST_P(Warned, OnceWithItsLine) {
  const WarnedCase& c = GetParam();
  const Database db = Loaded(c.text);
  // Exactly one warning, so a row cannot pass while the snippet also raises others.
  ASSERT_EQ(db.Warnings().size(), 1u) << WarningsText(db);
  EXPECT_EQ(db.Warnings()[0].line, c.line);
  EXPECT_NE(db.Warnings()[0].text.find(c.says), std::string::npos) << db.Warnings()[0].text;
}

INSTANTIATE_TEST_SUITE_P(DbcReader, Warned, ::testing::ValuesIn(kWarned), RowName());

// The 1600-bit length is the only fault warned; ±4.4E+481 and 1E-400 overflow and underflow a
// double without a warning.
TEST(DbcReader, NumbersBeyondADoubleAreInfinite) {
  // Text fields in real J1939 files give maxima far beyond a double.
  const Database db = Loaded(R"(BO_ 2566844926 M: 200 X
 SG_ Text : 0|1600@1+ (1,0) [-4.4E+481|4.446241647709404462001681407E+481] "" X
 SG_ Tiny : 0|8@1+ (1E-400,0) [0|1] "" X
)");
  ASSERT_EQ(db.Warnings().size(), 1u) << WarningsText(db);
  EXPECT_NE(db.Warnings()[0].text.find("1600 bits long"), std::string::npos);
  const Message* m = MessageNamed(db, "M");
  ASSERT_NE(m, nullptr);
  ASSERT_EQ(m->signals.size(), 2u);
  // Text beyond a double's range reads as ±infinity rather than failing the signal.
  EXPECT_EQ(m->signals[0].minimum, -HUGE_VAL);
  EXPECT_EQ(m->signals[0].maximum, HUGE_VAL);
  // 1E-400 underflows to 0.0, and the signal is kept.
  EXPECT_EQ(m->signals[1].factor, 0.0);
}

TEST(DbcReader, SignalsItCannotDecodeStayListed) {
  // kWarned[0]'s snippet: In fits its 4 bytes, Far (bits 24 to 39, bytes 3 and 4) does not.
  const Database db = Loaded(kWarned[0].text);
  const Message* m = MessageNamed(db, "M");
  ASSERT_NE(m, nullptr);
  ASSERT_EQ(m->signals.size(), 2u);
  EXPECT_TRUE(m->signals[0].decodable);
  // Far is warned about yet still listed, with decodable false.
  EXPECT_FALSE(m->signals[1].decodable);
}

TEST(DbcReader, PassesOverWhatItDoesNotUseQuietly) {
  // 3221225472 is 0xC0000000, VECTOR__INDEPENDENT_SIG_MSG; it, its signal and the CM_ and BA_ that
  // name it are passed over, as are BO_TX_BU_, EV_, BA_DEF_REL_, SG_MUL_VAL_ and a VAL_ on an
  // environment variable.
  const Database db = Loaded(R"(BO_ 3221225472 VECTOR__INDEPENDENT_SIG_MSG: 0 Vector__XXX
 SG_ Loose : 0|8@1+ (1,0) [0|0] "" Vector__XXX
BO_TX_BU_ 2566844926 : Engine,Cab;
EV_ Speed: 0 [0|100] "km/h" 0 1 DUMMY_NODE_VECTOR0 Vector__XXX;
BA_DEF_REL_ BU_SG_REL_ "X" INT 0 1;
SG_MUL_VAL_ 2566844926 A M 1-1, 3-4;
CM_ SG_ 3221225472 Loose "a loose signal";
VAL_ Speed 0 "stopped" ;
BA_ "SPN" SG_ 3221225472 Loose 1;
BO_ 2566844926 CCVS: 8 Engine
)");
  EXPECT_TRUE(db.Warnings().empty()) << WarningsText(db);
  ASSERT_EQ(db.Messages().size(), 1u);
  // Only CCVS remains, so the pseudo-message is not kept.
  EXPECT_EQ(db.Messages()[0].name, "CCVS");
}

TEST(DbcReader, StandardAndExtendedIdentifiers) {
  const Database db = Loaded(R"(BO_ 291 Standard: 8 X
BO_ 2147483939 ExtendedSmall: 8 X
BO_ 419361024 ExtendedWithoutFlag: 8 X
)");
  EXPECT_TRUE(db.Warnings().empty()) << WarningsText(db);
  ASSERT_EQ(db.Messages().size(), 3u);
  // 291 is 0x123; 2147483939 is 0x80000123, the same number with the flag;
  // 419361024 is 0x18FEF100, too large for 11 bits.
  EXPECT_EQ(db.Messages()[0].id, 0x123u);
  EXPECT_FALSE(db.Messages()[0].extended);
  EXPECT_EQ(db.Messages()[1].id, 0x123u);
  EXPECT_TRUE(db.Messages()[1].extended);
  // 0x18FEF100 has no top flag but exceeds 0x7FF, so it is still taken as extended.
  EXPECT_EQ(db.Messages()[2].id, 0x18FEF100u);
  EXPECT_TRUE(db.Messages()[2].extended);
}

TEST(DbcReader, ALaterFileReplacesAMessageWithTheSameIdentifier) {
  Database db;
  // Both loads go into one database, the way several files are combined.
  LoadDbcText(db, R"(BO_ 2566844672 CCVS_Generic: 8 X
 SG_ A : 0|8@1+ (1,0) [0|0] "" X
BO_ 2364540158 EEC1: 8 X
CM_ BO_ 2566844672 "generic";
)",
              "generic.dbc");
  const LoadResult r = LoadDbcText(db, R"(BO_ 2566844672 CCVS_Oem: 8 X
 SG_ B : 8|8@1+ (1,0) [0|0] "" X
 SG_ C : 16|8@1+ (1,0) [0|0] "" X
BO_ 2566844675 Other: 8 X
CM_ BO_ 2364540158 "commented from the second file";
)",
                                   "oem.dbc");
  // messages counts the second file's BO_ statements only, the replacement included.
  EXPECT_EQ(r.messages, 2u);
  EXPECT_TRUE(db.Warnings().empty()) << WarningsText(db);
  // Three, not four: CCVS_Oem replaces CCVS_Generic rather than being added.
  ASSERT_EQ(db.Messages().size(), 3u);
  // The replacement stands where the message it replaced stood.
  EXPECT_EQ(db.Messages()[0].name, "CCVS_Oem");
  EXPECT_EQ(db.Messages()[0].signals.size(), 2u);
  // The first file's comment went with the replaced message; it does not carry over.
  EXPECT_EQ(db.Messages()[0].comment, "");
  EXPECT_EQ(db.Messages()[1].name, "EEC1");
  // A CM_ in a later file can comment a message from an earlier one.
  EXPECT_EQ(db.Messages()[1].comment, "commented from the second file");
  EXPECT_EQ(db.Messages()[2].name, "Other");
  // 0x18FEF100 is the shared identifier with its flag cleared; Find now gives the replacement.
  EXPECT_EQ(db.Find(0x18FEF100).message, &db.Messages()[0]);
}

TEST(DbcReader, WarningsOfEachFileNameIt) {
  Database db;
  LoadDbcText(db, "BO_ x\n", "a.dbc");
  LoadDbcText(db, "\nBO_ y\n", "b.dbc");
  ASSERT_EQ(db.Warnings().size(), 2u);
  // Eight characters are exactly "a.dbc:1:", the file name and line of the warning.
  EXPECT_EQ(db.Warnings()[0].ToString().substr(0, 8), "a.dbc:1:");
  EXPECT_EQ(db.Warnings()[1].ToString().substr(0, 8), "b.dbc:2:");
}

TEST(DbcReader, AFileThatCannotBeReadIsOneClearError) {
  // Nothing is written to the directory, so "missing.dbc" does not exist, and dir.path() is a
  // folder.
  dashvell::testing::TempDir dir("dbc");
  Database db;
  const LoadResult missing = LoadDbcFile(db, dir / "missing.dbc");
  EXPECT_FALSE(missing.read);
  EXPECT_NE(missing.error.find("missing.dbc"), std::string::npos) << missing.error;
  EXPECT_NE(missing.error.find("No such file"), std::string::npos) << missing.error;
  const LoadResult folder = LoadDbcFile(db, dir.path());
  EXPECT_FALSE(folder.read);
  EXPECT_NE(folder.error.find("folder"), std::string::npos) << folder.error;
  // Neither failed load adds a message or a warning; a failure shows only in LoadResult.
  EXPECT_TRUE(db.Messages().empty());
  EXPECT_TRUE(db.Warnings().empty());
}

TEST(DbcReader, LoadsAFile) {
  dashvell::testing::TempDir dir("dbc");
  // Binary mode writes kFull's LF line ends unchanged on every platform.
  std::ofstream(dir / "full.dbc", std::ios::binary) << kFull;
  Database db;
  const LoadResult r = LoadDbcFile(db, dir / "full.dbc");
  EXPECT_TRUE(r.read) << r.error;
  EXPECT_EQ(r.messages, 2u);
  EXPECT_EQ(db.Messages().size(), 2u);
}

// The file the benches load: every message and signal, and every kind of
// signal, without a warning.
TEST(DbcReader, GeneratedFileLoadsWhole) {
  Database db;
  // The default DbcShape gives 2000 messages of kGeneratedSignalsPerMessage (8) signals each,
  // hence 16000 signals below.
  const LoadResult r = LoadDbcText(db, GeneratedDbc({}), "generated.dbc");
  EXPECT_TRUE(db.Warnings().empty()) << WarningsText(db);
  EXPECT_EQ(r.messages, 2000u);
  // Each counter adds a bool, 1 where the signal is of that kind.
  size_t signals = 0, motorola = 0, multiplexed = 0, floats = 0, doubles = 0, spns = 0;
  for (const Message& m : db.Messages()) {
    for (const Signal& s : m.signals) {
      ++signals;
      EXPECT_TRUE(s.decodable) << m.name << " " << s.name;
      motorola += s.order == ByteOrder::kMotorola;
      multiplexed += s.mux == MuxRole::kMultiplexed;
      floats += s.kind == ValueKind::kFloat;
      doubles += s.kind == ValueKind::kDouble;
      spns += s.spn != 0;
    }
  }
  EXPECT_EQ(signals, 16000u);
  // Every signal of the generated file carries an SPN, none left at 0.
  EXPECT_EQ(spns, 16000u);
  EXPECT_GT(motorola, 0u);
  EXPECT_GT(multiplexed, 0u);
  EXPECT_GT(floats, 0u);
  EXPECT_GT(doubles, 0u);
}

}  // namespace
}  // namespace dashvell::dbc
