// A DBC file's bytes as UTF-8: what counts as UTF-8, and what Latin-1 and
// Windows-1252 bytes become (code points from the Unicode tables, written
// out in UTF-8 by hand).
#include <gtest/gtest.h>

#include <string>

#include "core/dbc/TextEncoding.h"
#include "tests/support/NamedRows.h"

namespace dashvell::dbc {
namespace {

using dashvell::PrintTo;  // names the rows in gtest's printouts

struct Utf8Case : NamedRow {
  const char* bytes;
  bool utf8;
};

const Utf8Case kUtf8[] = {
    {"Ascii", "BO_ 1 M: 8 X", true},
    {"DegreeSign",
     "\xC2\xB0"
     "C",
     true},
    {"EuroSign", "\xE2\x82\xAC", true},
    {"FourBytes", "\xF0\x9F\x9A\x9A", true},
    {"Latin1Degree",
     "\xB0"
     "C",
     false},
    {"StrayContinuation", "\x80", false},
    {"OverlongSlash", "\xC0\xAF", false},
    {"OverlongThreeBytes", "\xE0\x80\xAF", false},
    {"Surrogate", "\xED\xA0\x80", false},
    {"BeyondU10FFFF", "\xF4\x90\x80\x80", false},
    {"CutShort", "\xE2\x82", false},
    {"LeadWithoutContinuation",
     "\xC3"
     "A",
     false},
};

class Utf8 : public ::testing::TestWithParam<Utf8Case> {};

TEST_P(Utf8, IsWellFormed) {
  EXPECT_EQ(IsUtf8(GetParam().bytes), GetParam().utf8);
}

INSTANTIATE_TEST_SUITE_P(TextEncoding, Utf8, ::testing::ValuesIn(kUtf8), RowName());

struct Latin1Case : NamedRow {
  const char* latin1;
  const char* utf8;
};

const Latin1Case kLatin1[] = {
    {"AsciiUnchanged", "km/h", "km/h"},
    {"DegreeSign",
     "\xB0"
     "C",
     "\xC2\xB0"
     "C"},                                            // U+00B0
    {"EAcute", "caf\xE9", "caf\xC3\xA9"},             // U+00E9
    {"YDiaeresis", "\xFF", "\xC3\xBF"},               // U+00FF
    {"EuroFromWindows1252", "\x80", "\xE2\x82\xAC"},  // U+20AC
    {"RightQuote", "\x92", "\xE2\x80\x99"},           // U+2019
    {"UndefinedInWindows1252", "\x81", "\xC2\x81"},   // U+0081
};

class Latin1 : public ::testing::TestWithParam<Latin1Case> {};

TEST_P(Latin1, BecomesUtf8) {
  EXPECT_EQ(Latin1ToUtf8(GetParam().latin1), GetParam().utf8);
}

INSTANTIATE_TEST_SUITE_P(TextEncoding, Latin1, ::testing::ValuesIn(kLatin1), RowName());

TEST(TextEncoding, MakeUtf8ConvertsOnlyWhatIsNotUtf8) {
  std::string utf8 =
      "\xEF\xBB\xBF"
      "20 \xC2\xB0"
      "C";
  EXPECT_FALSE(MakeUtf8(utf8));
  EXPECT_EQ(utf8,
            "20 \xC2\xB0"
            "C");
  // One byte that is not UTF-8 makes the whole file Latin-1: "Â°" stays as
  // the two characters it then is.
  std::string mixed = "\xC2\xB0 and \xB0";
  EXPECT_TRUE(MakeUtf8(mixed));
  EXPECT_EQ(mixed, "\xC3\x82\xC2\xB0 and \xC2\xB0");
}

}  // namespace
}  // namespace dashvell::dbc
