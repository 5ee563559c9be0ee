// The dashboard's command line: the source words of the gateway tool, the
// bit rate only with slcan, requests only where something can send; the
// Live Data window's DBC files, in order, and its opening.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "tests/support/NamedRows.h"

namespace dashvell {
namespace {

// One row of the parse table: the words after the program name, and the text Describe should
// produce for them.
struct LineCase : NamedRow {
  std::vector<std::string> args;
  // Expected: the error's start, or the source as "kind address rate listen",
  // then each DBC file and whether the Live Data window opens.
  std::string result;
};

// Flattens a parse into one string so each row checks a single value; when parsing fails only the
// error message counts, because there is no line to describe.
std::string Describe(const std::optional<CommandLine>& line, const std::string& error) {
  if (!line) return "error: " + error;
  std::string text;
  // No bus means the gateway, so only whether requests are allowed is added; a record path is
  // shown only beside a bus.
  if (!line->bus) {
    text = line->allowRequests ? "gateway, requests" : "gateway";
  } else {
    // Indexed by BusKind's integer value, so this order has to follow the enum's order.
    static const char* const kKinds[] = {"can", "slcan", "candump"};
    text = std::string(kKinds[int(line->bus->kind)]) + " " + line->bus->address;
    if (line->bus->kind == BusKind::kSlcan) {
      // Only slcan shows a rate: "auto" when autoBitrate is set, otherwise the rate's name, e.g. "
      // 500k" for --bitrate 500k.
      text += line->autoBitrate ? " auto" : std::string(" ") + line->bus->bitrate.name;
    }
    text += line->bus->listenOnly ? " listen-only" : " may send";
    if (!line->recordPath.empty()) text += " record " + line->recordPath;
  }
  for (const std::string& file : line->dbcFiles) text += " dbc " + file;
  if (line->openLiveData) text += " live-data";
  if (!line->openPath.empty()) text += " open " + line->openPath;
  return text;
}

// Error rows give only the start of the message, e.g. "error: only one of", since rows are matched
// by prefix.
const LineCase kLines[] = {
    {"NothingIsTheGateway", {}, "gateway"},
    {"CanInterface", {"--can", "can0"}, "can can0 listen-only"},
    {"CanPlugin", {"--can", "virtualcan:can0"}, "can virtualcan:can0 listen-only"},
    {"SlcanAutoByDefault", {"--slcan", "/dev/ttyACM0"}, "slcan /dev/ttyACM0 auto listen-only"},
    {"SlcanGivenRate",
     {"--slcan", "/dev/ttyACM0", "--bitrate", "500k"},
     "slcan /dev/ttyACM0 500k listen-only"},
    {"SlcanRateFirst",
     {"--bitrate", "1M", "--slcan", "/dev/ttyACM0"},
     "slcan /dev/ttyACM0 1M listen-only"},
    {"RequestsAllowed", {"--can", "can0", "--allow-requests"}, "can can0 may send"},
    {"CandumpStdinRecorded",
     {"--candump", "-", "--record", "rec.log"},
     "candump - listen-only record rec.log"},
    {"OpenARecording", {"--open", "drive.log"}, "gateway open drive.log"},
    {"OpenThenTheCanSource",
     {"--can", "can0", "--open", "drive.log"},
     "can can0 listen-only open drive.log"},
    {"RecordingAPlayback",
     {"--open", "drive.log", "--record", "copy.log"},
     "error: --record records a live source"},
    {"TwoSources", {"--can", "can0", "--slcan", "/dev/ttyACM0"}, "error: only one of"},
    {"BitrateWithoutSlcan",
     {"--can", "can0", "--bitrate", "250k"},
     "error: --bitrate goes with --slcan"},
    {"UnknownRate", {"--slcan", "x", "--bitrate", "300k"}, "error: --bitrate takes auto"},
    {"RequestsWithoutAdapter", {"--allow-requests"}, "error: --allow-requests goes with"},
    {"RequestsOnCandump",
     {"--candump", "f", "--allow-requests"},
     "error: --allow-requests goes with"},
    {"MissingArgument", {"--can"}, "error: --can needs [PLUGIN:]IFACE"},
    {"DbcFilesInTheirOrder", {"--dbc", "b.dbc", "--dbc", "a.dbc"}, "gateway dbc b.dbc dbc a.dbc"},
    {"LiveDataWithACanSource",
     {"--live-data", "--can", "can0", "--dbc", "truck.dbc"},
     "can can0 listen-only dbc truck.dbc live-data"},
    {"DbcNeedsItsFile", {"--dbc"}, "error: --dbc needs FILE"},
    {"UnknownOption", {"--fast"}, "error: unknown option --fast"},
};

class Line : public ::testing::TestWithParam<LineCase> {};

TEST_P(Line, Parses) {
  std::string error;
  const auto line = ParseCommandLine(GetParam().args, error);
  const std::string got = Describe(line, error);
  // Compares just the first result.size() characters of the description, so "error: --dbc needs
  // FILE" passes whatever follows it in the message.
  EXPECT_EQ(got.substr(0, GetParam().result.size()), GetParam().result) << got;
}

INSTANTIATE_TEST_SUITE_P(Dashvell, Line, ::testing::ValuesIn(kLines), RowName());

TEST(Line, HelpNamesEveryOptionInLinesThatFit) {
  const std::string help = CommandLineHelp();
  // Each option has to appear somewhere in the help text, not necessarily on a line of its own.
  for (const char* option : {"--can", "--slcan", "--bitrate", "--candump", "--allow-requests",
                             "--record", "--dbc", "--live-data", "--open", "--help"}) {
    EXPECT_NE(help.find(option), std::string::npos) << option;
  }
  // Measures each line up to its '\n', so the help is expected to end every line, the last one
  // included, with a newline.
  size_t start = 0;
  while (start < help.size()) {
    const size_t end = help.find('\n', start);
    EXPECT_LE(end - start, 80u) << help.substr(start, end - start);
    start = end + 1;
  }
}

}  // namespace
}  // namespace dashvell
