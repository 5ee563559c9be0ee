// The Live Data search over a few records decoded by the catalogue: numbers
// find by their beginning (PGN in decimal or hexadecimal, source, SPN), text
// anywhere in any case (names, descriptions, controllers, signals).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/FrameDispatch.h"
#include "core/VehicleState.h"
#include "core/live/LiveData.h"
#include "core/live/LiveQuery.h"
#include "tests/support/CanFrames.h"
#include "tests/support/NamedRows.h"

namespace dashvell::live {
namespace {

// CCVS (65265 = 0xFEF1) and EEC1 (61444 = 0xF004) from the engine (0), a DM1
// (65226 = 0xFECA) from the transmission (3), Proprietary B 0xFF12 (65298)
// from 128, which nobody names.
class Searched : public ::testing::Test {
 protected:
  void SetUp() override {
    for (uint32_t id : {0x18FEF100u, 0x0CF00400u, 0x18FECA03u, 0x18FF1280u})
      dispatch_.OnFrame(dashvell::testing::FrameOf(id, {0, 0, 0, 0, 0, 0, 0, 0}), 0);
  }
  std::vector<uint32_t> Found(const std::string& text) const {
    const LiveQuery query(text);
    std::vector<uint32_t> pgns;
    for (const Record& r : live_.Records()) {
      if (query.Finds(r)) pgns.push_back(r.pgn);
    }
    return pgns;
  }
  VehicleState state_;
  FrameDispatch dispatch_{state_};
  LiveData live_{dispatch_};
};

struct QueryCase : NamedRow {
  const char* text;
  std::vector<uint32_t> pgns;  // in the order first seen
};

const QueryCase kQueries[] = {
    {"NothingTyped", "", {65265, 61444, 65226, 65298}},
    {"BlanksOnly", "   ", {65265, 61444, 65226, 65298}},
    {"PgnDecimalBeginning", "6526", {65265}},
    {"PgnDecimalWhole", " 61444 ", {61444}},
    {"PgnHexWith0x", "0xF004", {61444}},
    {"PgnHexLowerCase", "fef1", {65265}},
    {"PgnHexBeginning", "FE", {65265, 65226}},
    {"SourceAddress", "128", {65298}},
    // The transmission's DM1; not EEC1, whose unnamed SPN 1483 is the
    // signal SPN1483.
    {"DigitsAreANumberNotText", "3", {65226}},
    {"Spn", "190", {61444}},
    {"SignalNameAnyCase", "enginespeed", {61444}},
    {"ControllerName", "engine #1", {65265, 61444}},
    {"Acronym", "dm1", {65226}},
    {"Description", "vehicle speed", {65265}},
    {"NothingFound", "zzz", {}},
};

using SearchTable = ::testing::WithParamInterface<QueryCase>;
class Search : public Searched, public SearchTable {};

TEST_P(Search, FindsTheseRecords) {
  EXPECT_EQ(Found(GetParam().text), GetParam().pgns);
}

INSTANTIATE_TEST_SUITE_P(LiveQuery, Search, ::testing::ValuesIn(kQueries), RowName());

// Found through one signal: the record is listed for it, and only that
// signal is found among its message's.
TEST_F(Searched, ThroughASignalOnly) {
  const LiveQuery query("wheel");
  const Record* ccvs = live_.Find(65265, 0);
  ASSERT_NE(ccvs, nullptr);
  ASSERT_NE(ccvs->message, nullptr);
  EXPECT_FALSE(query.FindsRecord(*ccvs));
  EXPECT_TRUE(query.Finds(*ccvs));
  std::vector<std::string> found;
  for (const dbc::Signal& s : ccvs->message->signals) {
    if (query.FindsSignal(s)) found.push_back(s.name);
  }
  EXPECT_EQ(found, std::vector<std::string>{"WheelBasedVehicleSpeed"});
}

}  // namespace
}  // namespace dashvell::live
