// The panel's values as trends, through the real frame dispatch: each value
// reaches its own trace in the units the panel shows (worked out by hand
// from J1939's resolutions), "n/a" and "error" raw values are gaps where the
// panel shows a fallback, only the sender the panel decodes is sampled, the
// voltmeter follows its source, and a lost link, a closed port and
// self-test leave gaps.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "core/FrameDispatch.h"
#include "core/j1939/DataAccess.h"
#include "core/j1939/Identifier.h"
#include "dash/DashTimers.h"
#include "dash/PanelTrends.h"
#include "platform/fakes/FakeTrendClock.h"
#include "tests/support/NamedRows.h"

namespace dashvell {
namespace {

using namespace j1939;
using trends::TraceBuffer;

constexpr uint32_t kStartMs = 1'000'000;  // the fake trend clock's now

class PanelTrendsFixture {
 public:
  PanelTrendsFixture() {
    state.portOpen = 1;
    state.voltFromCan = 1;
    dispatch.Subscribe(&panel, FrameDispatch::Stage::kDecoded);
  }

  void Send(const ParameterGroup& group, uint8_t source, const std::array<uint8_t, 8>& data,
            uint32_t atMs = kStartMs) {
    CanFrame frame;
    frame.id = IdentifierOf(group, source);
    frame.data = data;
    dispatch.OnFrame(frame, atMs);
  }

  const TraceBuffer& Trace(const std::string& id) {
    const std::vector<trends::Plottable> all = feed.store().Plottables();
    for (size_t i = 0; i < all.size(); ++i) {
      if (all[i].id == id) return feed.store().Trace(i);
    }
    ADD_FAILURE() << "no plottable " << id;
    return feed.store().Trace(0);
  }

  // The ids of the traces that hold a value (gaps aside).
  std::vector<std::string> WithValues() {
    std::vector<std::string> ids;
    const std::vector<trends::Plottable> all = feed.store().Plottables();
    for (size_t i = 0; i < all.size(); ++i) {
      const TraceBuffer& t = feed.store().Trace(i);
      bool value = false;
      for (size_t k = 0; k < t.Size(); ++k) value = value || !t.At(k).IsGap();
      if (value) ids.push_back(all[i].id);
    }
    return ids;
  }

  FakeTrendClock clock{kStartMs};
  trends::TrendFeed feed{clock};
  VehicleState state;
  FrameDispatch dispatch{state};
  PanelTrends panel{feed, state};
};

struct ValueCase : NamedRow {
  const char* id;
  const ParameterGroup& group;
  uint8_t source;
  const Parameter& parameter;
  double metric;
  double shown;  // in the panel's units
  double tolerance;
};

constexpr double kMph = 62.137276;  // 100 km/h

const ValueCase kValues[] = {
    // The tachometer's thousands are a float: 1.5000001 of them.
    {"EngineSpeed", "panel.engineSpeed", kEec1, kEngineAddress, kEngineSpeed, 1500, 1500, 2e-4},
    {"VehicleSpeed", "panel.vehicleSpeed", kCcvs, kEngineAddress, kWheelBasedVehicleSpeed, 100,
     kMph, 1e-4},
    {"OilPressure", "panel.oilPressure", kEflP1, kEngineAddress, kEngineOilPressure, 400, 58, 0},
    {"Coolant", "panel.coolantTemp", kEt1, kEngineAddress, kEngineCoolantTemperature, 90, 194, 0},
    {"BatteryVoltage", "panel.batteryVoltage", kVep1, kEngineAddress, kBatteryPotential, 13.8, 13.8,
     1e-5},
    {"FuelLevel", "panel.fuelLevel", kDd, kEngineAddress, kFuelLevel1, 80, 80, 1e-5},
    {"Boost", "panel.boost", kIc1, kEngineAddress, kBoostPressure, 200, 29, 0},
    {"TransmissionTemp", "panel.transOilTemp", kTrf1, kTransmissionAddress, kTransOilTemperature,
     80, 176, 1e-4},
    {"FuelEconomy", "panel.fuelEconomy", kLfe, kEngineAddress, kInstantaneousFuelEconomy, 3,
     7.05645, 1e-4},
    {"FuelRate", "panel.fuelRate", kLfe, kEngineAddress, kEngineFuelRate, 25, 6.604305, 1e-4},
    {"Accelerator", "panel.accelerator", kEec2, kEngineAddress, kAcceleratorPedalPosition1, 40, 40,
     1e-5},
    {"EngineLoad", "panel.engineLoad", kEec2, kEngineAddress, kEnginePercentLoad, 65, 65, 0},
    {"InletAir", "panel.inletAirTemp", kIc1, kEngineAddress, kIntakeManifold1Temperature, 35, 95,
     0},
    {"EngineTrip", "panel.engineTrip", kVd, kEngineAddress, kTripDistance, 125, 77.6715921, 1e-4},
    // A sample is a float: 2^-5 miles apart up there.
    {"TotalDistance", "panel.totalDistance", kVd, kEngineAddress, kTotalVehicleDistance, 500000,
     310686.3683249, 0.02},
    {"EngineHours", "panel.engineHours", kHours, kEngineAddress, kEngineTotalHours, 4321, 4321,
     1e-3},
};

class PanelValue : public ::testing::TestWithParam<ValueCase> {};

// The value alone in its frame (the rest "not available") reaches its own
// trace and no other.
TEST_P(PanelValue, ReachesItsOwnTraceInThePanelsUnits) {
  const ValueCase& c = GetParam();
  PanelTrendsFixture f;
  f.Send(c.group, c.source, DataOf({{c.parameter, c.metric}}));
  EXPECT_EQ(f.WithValues(), std::vector<std::string>{c.id});
  const TraceBuffer& trace = f.Trace(c.id);
  ASSERT_EQ(trace.Size(), 1u);
  EXPECT_EQ(trace.At(0).t, kStartMs);
  EXPECT_NEAR(trace.At(0).value, c.shown, c.tolerance);
}

// "Not available" (all bits set) and "error" (0xFE in the top byte) are
// gaps, whatever fallback the panel shows for them.
TEST_P(PanelValue, NotAvailableAndErrorAreGaps) {
  const ValueCase& c = GetParam();
  PanelTrendsFixture f;
  f.Send(c.group, c.source, DataOf({{c.parameter, c.metric}}), kStartMs - 20);
  f.Send(c.group, c.source, NotAvailableData(), kStartMs - 10);
  std::array<uint8_t, 8> error = NotAvailableData();
  PutRaw(error, c.parameter.at, 0xFEu << (8 * (c.parameter.at.width - 1)));
  f.Send(c.group, c.source, error, kStartMs);
  const TraceBuffer& trace = f.Trace(c.id);
  ASSERT_EQ(trace.Size(), 3u);
  EXPECT_FALSE(trace.At(0).IsGap());
  EXPECT_TRUE(trace.At(1).IsGap()) << "n/a";
  EXPECT_TRUE(trace.At(2).IsGap()) << "error";
  EXPECT_EQ(trace.ValueAt(kStartMs), std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(Panel, PanelValue, ::testing::ValuesIn(kValues), RowName());

TEST(PanelTrends, CoolantNotAvailableIsAGapNotTheDialsBottom) {
  PanelTrendsFixture f;
  f.Send(kEt1, kEngineAddress, NotAvailableData());
  EXPECT_EQ(f.state.coolantTempF, -40.0f) << "the panel's fallback";
  EXPECT_TRUE(f.Trace("panel.coolantTemp").At(0).IsGap());
}

struct SenderCase : NamedRow {
  const ParameterGroup& group;
  uint32_t identifier;  // 0: the group's own from `source`
  uint8_t source;
  const char* sampled;  // the trace sampled, or null for none
};

const SenderCase kSenders[] = {
    {"EngineSpeedFromTheEngine", kEec1, 0, kEngineAddress, "panel.engineSpeed"},
    // PDU2 broadcasts from the null and global addresses count as the engine.
    {"EngineSpeedFromTheNullAddress", kEec1, 0, kNullAddress, "panel.engineSpeed"},
    {"EngineSpeedFromTheTransmission", kEec1, 0, kTransmissionAddress, nullptr},
    {"EngineSpeedFromAnotherController", kEec1, 0, 0x21, nullptr},
    {"EngineSpeedOnDataPageOne", kEec1, (3u << 26) | (1u << 24) | (kEec1.pgn << 8), kEngineAddress,
     nullptr},
    {"TransmissionTempFromTheTransmission", kTrf1, 0, kTransmissionAddress, "panel.transOilTemp"},
    {"TransmissionTempFromTheEngine", kTrf1, 0, kEngineAddress, nullptr},
};

class PanelSender : public ::testing::TestWithParam<SenderCase> {};

TEST_P(PanelSender, OnlyTheSenderThePanelDecodesIsSampled) {
  const SenderCase& c = GetParam();
  PanelTrendsFixture f;
  CanFrame frame;
  frame.id = c.identifier ? (c.identifier | c.source) : IdentifierOf(c.group, c.source);
  frame.data = DataOf({{kEngineSpeed, 900}, {kTransOilTemperature, 70}});
  f.dispatch.OnFrame(frame, kStartMs);
  EXPECT_EQ(f.WithValues(),
            c.sampled ? std::vector<std::string>{c.sampled} : std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Senders, PanelSender, ::testing::ValuesIn(kSenders), RowName());

TEST(PanelTrends, TheVoltmeterFollowsItsSource) {
  PanelTrendsFixture f;
  const TraceBuffer& volts = f.Trace("panel.batteryVoltage");
  // J1939: the lower of the two potentials, 0 V or n/a on one ignored.
  f.Send(kVep1, kEngineAddress,
         DataOf({{kBatteryPotential, 27.5}, {kKeyswitchBatteryPotential, 28}}), kStartMs - 40);
  f.Send(kVep1, kEngineAddress, DataOf({{kBatteryPotential, 0}, {kKeyswitchBatteryPotential, 24}}),
         kStartMs - 30);
  f.Send(kVep1, kEngineAddress, DataOf({{kBatteryPotential, 0}}), kStartMs - 20);
  ASSERT_EQ(volts.Size(), 3u);
  EXPECT_NEAR(volts.At(0).value, 27.5, 1e-5);
  EXPECT_NEAR(volts.At(1).value, 24, 1e-5);
  EXPECT_TRUE(volts.At(2).IsGap()) << "0 V and n/a: no potential";
  f.panel.AfterPass(kHousekeepingTimerId, kStartMs - 10);
  EXPECT_EQ(volts.Size(), 3u) << "the gateway's input is not the source";

  // The gateway's own input: once a second, at housekeeping; 0 is no reply.
  f.state.voltFromCan = 0;
  f.Send(kVep1, kEngineAddress, DataOf({{kBatteryPotential, 27.5}}), kStartMs);
  f.state.adcVolts = 12.6f;
  f.panel.AfterPass(kRefreshTimerId, kStartMs);
  EXPECT_EQ(volts.Size(), 3u) << "neither a VEP1 frame nor a refresh pass";
  f.panel.AfterPass(kHousekeepingTimerId, kStartMs + 1000);
  f.state.adcVolts = 0;
  f.panel.AfterPass(kHousekeepingTimerId, kStartMs + 2000);
  ASSERT_EQ(volts.Size(), 5u);
  EXPECT_NEAR(volts.At(3).value, 12.6, 1e-5);
  EXPECT_EQ(volts.At(3).t, kStartMs + 1000);
  EXPECT_TRUE(volts.At(4).IsGap());
}

// Every trace of the feed, the panel's and any other, gets one gap when the
// link is lost and one when the port closes; self-test gaps only the
// panel's, and its frames are not sampled.
TEST(PanelTrends, ALostLinkAClosedPortAndSelfTestLeaveGaps) {
  PanelTrendsFixture f;
  const size_t other = f.feed.Add({"livedata.x", "Other", "", {}, {}});
  f.panel.AfterPass(kRefreshTimerId, kStartMs);
  EXPECT_EQ(f.feed.store().Trace(other).Size(), 0u) << "nothing lost yet";

  f.state.linkLost = 1;
  f.panel.AfterPass(kHousekeepingTimerId, kStartMs + 1000);
  f.panel.AfterPass(kHousekeepingTimerId, kStartMs + 2000);
  const size_t all = f.feed.store().Count();
  for (size_t i = 0; i < all; ++i) {
    ASSERT_EQ(f.feed.store().Trace(i).Size(), 1u) << i;
    EXPECT_TRUE(f.feed.store().Trace(i).At(0).IsGap());
    EXPECT_EQ(f.feed.store().Trace(i).At(0).t, kStartMs + 1000);
  }

  f.state.linkLost = 0;
  f.panel.AfterPass(kHousekeepingTimerId, kStartMs + 3000);
  f.state.portOpen = 0;
  f.panel.AfterPass(kRefreshTimerId, kStartMs + 3100);
  EXPECT_EQ(f.feed.store().Trace(other).Size(), 2u) << "the port closed";
  EXPECT_TRUE(f.feed.store().Trace(other).At(1).IsGap());

  f.state.portOpen = 1;
  f.panel.AfterPass(kRefreshTimerId, kStartMs + 3200);
  f.state.selfTest = 1;
  f.Send(kIc1, kEngineAddress, DataOf({{kBoostPressure, 200}}), kStartMs + 3300);
  f.panel.AfterPass(kRefreshTimerId, kStartMs + 3300);
  f.panel.AfterPass(kRefreshTimerId, kStartMs + 3400);
  EXPECT_EQ(f.feed.store().Trace(other).Size(), 2u) << "self-test is the panel's own";
  const TraceBuffer& boost = f.Trace("panel.boost");
  ASSERT_EQ(boost.Size(), 3u) << "lost, closed, self-test; the frame not sampled";
  EXPECT_TRUE(boost.At(2).IsGap());
  EXPECT_EQ(boost.At(2).t, kStartMs + 3300);
}

TEST(PanelTrends, EveryValueIsPlottableFromTheStart) {
  FakeTrendClock clock;
  trends::TrendFeed feed(clock);
  VehicleState state;
  PanelTrends panel(feed, state);
  const std::vector<trends::Plottable> all = feed.store().Plottables();
  // Six gauges with their readouts, seven framed displays, the two
  // distances and the engine hours.
  ASSERT_EQ(all.size(), 16u);
  EXPECT_EQ(all[0].name, "Engine Speed");
  EXPECT_EQ(all[0].unit, "rpm") << "as the readout counts, not the dial's thousands";
  for (const trends::Plottable& p : all) {
    EXPECT_EQ(p.id.rfind("panel.", 0), 0u) << p.id;
    EXPECT_FALSE(p.scaleMin || p.scaleMax) << p.id << ": the view's scale";
  }
}

struct InstrumentCase : NamedRow {
  int instrument;
  const char* plots;  // null: nothing
};

const InstrumentCase kInstruments[] = {
    {"Tachometer", kIdcTachometer, "panel.engineSpeed"},
    {"RpmReadoutOnItsDial", kIdcRpmReadout, "panel.engineSpeed"},
    {"Voltmeter", kIdcVoltGauge, "panel.batteryVoltage"},
    {"BoostDisplay", kIdcBoost, "panel.boost"},
    {"EngineHoursOdometer", kIdcHoursOdometer, "panel.engineHours"},
    {"TotalDistanceDisplay", kIdcVehicleTotal, "panel.totalDistance"},
    {"TheDashboardsOwnTrip", kIdcTripOdometer, nullptr},
    {"ALamp", kIdcCruiseLamp, nullptr},
    {"TheClock", kIdcClock, nullptr},
};

class PanelInstrument : public ::testing::TestWithParam<InstrumentCase> {};

TEST_P(PanelInstrument, PlotsTheValueItShows) {
  const InstrumentCase& c = GetParam();
  const PanelTrendRow* row = PanelTrendOf(c.instrument);
  if (!c.plots) {
    EXPECT_EQ(row, nullptr);
    return;
  }
  ASSERT_NE(row, nullptr);
  EXPECT_STREQ(row->id, c.plots);
}

INSTANTIATE_TEST_SUITE_P(Panel, PanelInstrument, ::testing::ValuesIn(kInstruments), RowName());

}  // namespace
}  // namespace dashvell
