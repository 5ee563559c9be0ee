// The Trends window's view in dashvell.conf: what is written reads back the
// same, and a file edited by hand or left by another version reads as far
// as it makes sense, never failing.
#include <gtest/gtest.h>

#include <fstream>
#include <ostream>
#include <string>

#include "settings/AppSettings.h"
#include "settings/TrendViewSettings.h"
#include "tests/support/NamedRows.h"
#include "tests/support/TempDir.h"

namespace dashvell {

// Lets googletest print both sides of a failed comparison. It sits in dashvell, outside the
// unnamed namespace, so argument-dependent lookup on TrendWindowSettings finds it.
void PrintTo(const TrendWindowSettings& s, std::ostream* os) {
  *os << "{traces";
  for (const std::string& id : s.view.traceIds) *os << ' ' << id;
  *os << ", span " << s.view.spanMs << (s.view.sharedAxes ? ", unit axes" : ", lanes")
      << (s.open ? ", open}" : ", closed}");
}

namespace {

TEST(TrendViewSettings, WhatIsWrittenReadsBack) {
  testing::TempDir dir("trend-view");
  // The fields in order are the trace ids, a span of 1'800'000 ms (30 minutes), unit axes, and
  // open.
  const TrendWindowSettings kept{{{"panel.boost", "livedata.EEC1.Torque"}, 1'800'000, true}, true};
  {
    AppSettings settings(dir.path() / "dashvell.conf");
    WriteTrendWindow(settings, kept);
    std::string error;
    ASSERT_TRUE(settings.Sync(error)) << error;
  }
  // A second AppSettings on the same path reads what the first one left on disk after it was
  // synced and destroyed.
  EXPECT_EQ(ReadTrendWindow(AppSettings(dir.path() / "dashvell.conf")), kept);
}

struct FileCase : NamedRow {
  const char* text;  // the [trends] group of dashvell.conf
  TrendWindowSettings read;
};

// Every row except AsWritten expects the defaults: no trace, span 0, lanes, closed. "
// panel.engineSpeed" reads as its own id because each id is trimmed, and "-60000" parses but is
// not above 0.
const FileCase kFiles[] = {
    {"Missing", "", {{{}, 0, false}, false}},
    {"AsWritten",
     "traces=panel.boost, panel.engineSpeed\nspanMs=300000\nlayout=unitAxes\nopen=true\n",
     {{{"panel.boost", "panel.engineSpeed"}, 300'000, true}, true}},
    {"OneTrace", "traces=panel.boost\n", {{{"panel.boost"}, 0, false}, false}},
    {"EmptyAndRepeatedIdsDropped",
     "traces=, panel.boost, , panel.boost\n",
     {{{"panel.boost"}, 0, false}, false}},
    {"ASpanThatIsNoNumber", "spanMs=an hour\n", {{{}, 0, false}, false}},
    {"ANegativeSpan", "spanMs=-60000\n", {{{}, 0, false}, false}},
    {"AnUnknownLayoutIsLanes", "layout=circles\n", {{{}, 0, false}, false}},
    {"OpenNotABoolean", "open=perhaps\n", {{{}, 0, false}, false}},
};

class TrendViewFile : public ::testing::TestWithParam<FileCase> {};

TEST_P(TrendViewFile, ReadsAsFarAsItMakesSense) {
  testing::TempDir dir("trend-view-file");
  // The [trends] header goes first so that each row's keys land in that group. The Missing row
  // leaves the group empty.
  std::ofstream(dir.path() / "dashvell.conf") << "[trends]\n" << GetParam().text;
  EXPECT_EQ(ReadTrendWindow(AppSettings(dir.path() / "dashvell.conf")), GetParam().read);
}

INSTANTIATE_TEST_SUITE_P(Files, TrendViewFile, ::testing::ValuesIn(kFiles), RowName());

}  // namespace
}  // namespace dashvell
