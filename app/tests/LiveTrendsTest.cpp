// Live Data's signals as trends, through the real frame dispatch and live
// data: the plottable ids read back (and what is not one), a signal kept
// from the last run plotted from its first message and named then, a
// signal plotted from one source only, and the decoded value per frame.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/LiveTrends.h"
#include "core/j1939/DataAccess.h"
#include "core/j1939/Identifier.h"
#include "platform/fakes/FakeTrendClock.h"
#include "tests/support/NamedRows.h"

namespace dashvell {
namespace {

using namespace j1939;

// An empty key means the id must not parse at all.
struct IdCase : NamedRow {
  std::string id;
  std::optional<LiveSignalKey> key;
};

class LiveTrendIds : public ::testing::TestWithParam<IdCase> {};

// Only ids that parse are checked both ways. Formatting the parsed key must give back exactly the
// same text.
TEST_P(LiveTrendIds, ReadBack) {
  const IdCase& c = GetParam();
  EXPECT_EQ(ParseLiveTrendId(c.id), c.key);
  if (c.key) {
    EXPECT_EQ(LiveTrendId(*c.key), c.id);
  }
}

// The name is everything after the third dot, so "Brake.Switch" keeps its dot. PGN 262143
// (0x3FFFF) is the highest 18-bit value and 262144 is refused. A source of 256, an empty name, a
// non-numeric PGN or a missing source all fail to parse.
const IdCase kIds[] = {
    {{"EngineSpeedFromTheEngine"},
     "livedata.61444.0.EngineSpeed",
     LiveSignalKey{61444, 0, "EngineSpeed"}},
    {{"ASignalNameWithDots"},
     "livedata.65265.23.Brake.Switch",
     LiveSignalKey{65265, 23, "Brake.Switch"}},
    {{"TheHighestPgnAndSource"}, "livedata.262143.255.X", LiveSignalKey{0x3FFFF, 255, "X"}},
    {{"APanelId"}, "panel.engineSpeed", std::nullopt},
    {{"APgnBeyond18Bits"}, "livedata.262144.0.X", std::nullopt},
    {{"ASourceBeyond255"}, "livedata.61444.256.X", std::nullopt},
    {{"NoSignalName"}, "livedata.61444.0.", std::nullopt},
    {{"ANameForAPgn"}, "livedata.EEC1.Torque", std::nullopt},
    {{"NoSource"}, "livedata.61444", std::nullopt},
};
INSTANTIATE_TEST_SUITE_P(Ids, LiveTrendIds, ::testing::ValuesIn(kIds), RowName());

// The members are built in declaration order, each from the ones before it: clock, feed, dispatch
// over state, live data, then trends.
class LiveTrendsFixture : public ::testing::Test {
 protected:
  // Sends EEC1 from the given source through the dispatch, stamped at the given time.
  void Send(uint8_t source, const std::array<uint8_t, 8>& data, uint32_t atMs) {
    CanFrame frame;
    frame.id = IdentifierOf(kEec1, source);
    frame.data = data;
    dispatch.OnFrame(frame, atMs);
  }
  const trends::Plottable& Described(const std::string& id) {
    // all is re-read on every call, so a reference returned earlier holds only until the next
    // call.
    all = feed.store().Plottables();
    for (const trends::Plottable& p : all) {
      if (p.id == id) return p;
    }
    ADD_FAILURE() << "no plottable " << id;
    return all.front();
  }
  const trends::TraceBuffer& Trace(const std::string& id) {
    // The trace index is the plottable's position in all, so it relies on the store listing
    // plottables in the same order as its traces.
    return feed.store().Trace(size_t(&Described(id) - all.data()));
  }

  FakeTrendClock clock{100'000};
  trends::TrendFeed feed{clock};
  VehicleState state;
  FrameDispatch dispatch{state};
  live::LiveData live{dispatch};
  LiveTrends trends{dispatch, live, feed};
  std::vector<trends::Plottable> all;
};

TEST_F(LiveTrendsFixture, AKeptSignalIsPlottedFromItsFirstMessageAndNamedThen) {
  // panel.boost is not a Live Data id and is dropped, leaving two plottables. Before any frame, a
  // restored signal is named by its signal name alone.
  trends.Restore({"panel.boost", "livedata.61444.0.EngineSpeed", "livedata.61444.0.Nothing"});
  EXPECT_EQ(Described("livedata.61444.0.EngineSpeed").name, "EngineSpeed");
  EXPECT_EQ(feed.store().Plottables().size(), 2u) << "Live Data's ids only";

  // EEC1 engine speed, SPN 190: 0.125 rpm a bit, so 650 rpm is raw 5200.
  Send(0, DataOf({{kEngineSpeed, 650}}), 100'100);
  // Source 3 is a different key, so this value stays out of the source 0 trace.
  Send(3, DataOf({{kEngineSpeed, 2000}}), 100'150);  // another source: another signal
  Send(0, NotAvailableData(), 100'200);
  const trends::Plottable& p = Described("livedata.61444.0.EngineSpeed");
  // After the first matching frame, the name gains its message and source address.
  EXPECT_EQ(p.name, "EngineSpeed (EEC1, SA 0)");
  EXPECT_EQ(p.unit, "rpm");
  const trends::TraceBuffer& speed = Trace("livedata.61444.0.EngineSpeed");
  ASSERT_EQ(speed.Size(), 2u);
  EXPECT_DOUBLE_EQ(speed.At(0).value, 650);
  EXPECT_EQ(speed.At(0).t, 100'100);
  EXPECT_TRUE(speed.At(1).IsGap()) << "n/a";
  EXPECT_EQ(Trace("livedata.61444.0.Nothing").Size(), 0u) << "a signal EEC1 does not have";
}

// Adding a key already present returns its existing id and plots it only once.
TEST_F(LiveTrendsFixture, AddingTheSameSignalAgainKeepsOneTrace) {
  Send(0, DataOf({{kEngineSpeed, 800}}), 100'100);
  const std::string id = trends.Add({61444, 0, "EngineSpeed"});
  EXPECT_EQ(trends.Add({61444, 0, "EngineSpeed"}), id);
  Send(0, DataOf({{kEngineSpeed, 900}}), 100'200);
  EXPECT_EQ(feed.store().Plottables().size(), 1u);
  const trends::TraceBuffer& speed = Trace(id);
  // The frame at 100'100 came before the Add, so only the 900 rpm frame is in the trace.
  ASSERT_EQ(speed.Size(), 1u) << "from the Add on";
  EXPECT_DOUBLE_EQ(speed.At(0).value, 900);
}

}  // namespace
}  // namespace dashvell
