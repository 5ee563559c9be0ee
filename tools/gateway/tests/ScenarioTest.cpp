// The built-in drive moves every instrument and lights every lamp, at the
// broadcast rates of real trucks, and loops.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/TroubleCodeTracker.h"
#include "core/j1939/Addresses.h"
#include "core/j1939/Identifier.h"
#include "core/j1939/ParameterGroups.h"
#include "tests/support/NamedRows.h"
#include "tools/gateway/BroadcastSchedule.h"
#include "tools/gateway/Scenario.h"
#include "tools/gateway/tests/Receiver.h"

namespace dashvell {
namespace {

// What the dashboard saw over one loop of the drive, sampled every 100 ms.
struct Seen {
  // Each instrument's smallest and largest value over all samples; the first sample sets both,
  // since a name not yet in the map counts as neither.
  std::map<std::string, double> lowest, highest;
  std::map<std::string, bool> lit;
  // Frames per PGN over one loop; BroadcastRate divides each count by the loop length to get a
  // rate.
  std::map<uint32_t, size_t> perPgn;
  // Every frame fed to the receiver, which the check at the end compares with the frames the
  // dispatch decoded.
  size_t records = 0;
  // Trouble codes as "SA:SPN/FMI": active at some sample, in history at the end.
  std::set<std::string> active, history;
  std::vector<uint8_t> transportSenders;  // source of each TP.CM and TP.DT, in order
};

// Source 3 with SPN 177 and FMI 0 gives "3:177/0", the form kDriveCodes lists.
std::string CodeName(uint8_t sa, const j1939::Dtc& dtc) {
  return std::to_string(sa) + ":" + std::to_string(dtc.spn) + "/" + std::to_string(dtc.fmi);
}

// Pops frames in due order for exactly one loop, feeds each to the receiver with the receive time
// set to its due time, and samples the dashboard's state at most once per frame whenever the 100
// ms grid has been reached.
Seen DriveOnce() {
  Seen s;
  // The schedule asks the scenario for its values at each frame's due time, so the frames carry
  // the drive as it stands then.
  BroadcastSchedule schedule([](double t) { return ScenarioValuesAt(t); });
  testing::Receiver rx;
  double nextSample = 0;
  // Stops at the first frame due at or after the loop length, so nothing of a second loop is
  // counted.
  while (schedule.NextDue() < ScenarioLoopSeconds()) {
    TimedFrame f = schedule.PopNext(schedule.NextDue());
    ++s.perPgn[j1939::PgnOf(f.frame.id)];
    ++s.records;
    // Bits 16 to 23 of the 29-bit identifier are the PDU format byte; comparing that byte, not the
    // PGN, matches transport frames whatever their destination byte holds.
    const uint8_t pf = uint8_t(f.frame.id >> 16);
    if (pf == j1939::PduFormat(j1939::kTpCm) || pf == j1939::PduFormat(j1939::kTpDt)) {
      // The low byte of the identifier is the sender's source address.
      s.transportSenders.push_back(uint8_t(f.frame.id));
    }
    // Seconds to whole milliseconds, truncated: a frame due at 1.2345 s is stamped 1234.
    rx.stream.SetTime(uint32_t(f.due * 1000));
    rx.Feed(f.frame);
    // The frame has been fed either way; only the sampling waits. nextSample grows by 0.1 rather
    // than jumping to the due time, so samples stay on the 100 ms grid.
    if (f.due < nextSample) continue;
    nextSample += 0.1;
    // Codes active at this sample, across every source address the tracker holds; a code active
    // only between two samples is not seen.
    for (int sa = 0; sa < TroubleCodeTracker::kAddressCount; ++sa) {
      for (const auto& c : rx.codes.Codes(uint8_t(sa)))
        s.active.insert(CodeName(uint8_t(sa), c.dtc));
    }
    const VehicleState& v = rx.state;
    const std::pair<const char*, double> values[] = {
        {"rpm", v.engineSpeedKrpm},  {"mph", v.vehicleSpeedMph},   {"oil", v.oilPressurePsi},
        {"coolant", v.coolantTempF}, {"fuel", v.fuelLevelPct},     {"trans", v.transOilTempF},
        {"boost", v.boostPsi},       {"mpg", v.fuelEconomyMpg},    {"gph", v.fuelRateGph},
        {"pedal", v.acceleratorPct}, {"load", v.engineLoadPct},    {"inlet", v.inletAirTempF},
        {"volts", v.canVolts},       {"trip", v.tripDistanceMiles}};
    for (auto [name, value] : values) {
      if (!s.lowest.count(name) || value < s.lowest[name]) s.lowest[name] = value;
      if (!s.highest.count(name) || value > s.highest[name]) s.highest[name] = value;
    }
    const std::pair<const char*, int32_t> flags[] = {
        {"engineAmber", v.engineAmberLamp}, {"transRed", v.transRedLamp},
        {"brakeAmber", v.brakeAmberLamp},   {"waterInFuel", v.waterInFuel},
        {"cruise", v.cruiseActive},         {"engineRed", v.engineRedLamp}};
    // A lamp counts as lit once any sample has its flag nonzero.
    for (auto [name, on] : flags) s.lit[name] = s.lit[name] || on;
  }
  // Every frame fed must also have been decoded.
  EXPECT_EQ(rx.dispatch.FramesDecoded(), s.records) << "no shifted window may pass";
  // History is read once, after the whole loop.
  for (const auto& p : rx.codes.History()) s.history.insert(CodeName(p.source, p.dtc));
  return s;
}

// The static local runs the loop once for every test in the process; each test reads the same
// result.
const Seen& Drive() {
  static const Seen s = DriveOnce();
  return s;
}

// Named by the value it swings.
struct RangeCase : NamedRow {
  double below, above;  // the value must go below the first and above the second
};

class DriveRange : public ::testing::TestWithParam<RangeCase> {};

// below is checked against the lowest sample, above against the highest.
TEST_P(DriveRange, SwingsTheInstrument) {
  const RangeCase& c = GetParam();
  EXPECT_LT(Drive().lowest.at(c.name), c.below);
  EXPECT_GT(Drive().highest.at(c.name), c.above);
}

// For fuel, below exceeds above: the level must dip under 67.5 at some sample and be over 66 at
// some sample, so a small drop around those values passes.
INSTANTIATE_TEST_SUITE_P(Table, DriveRange,
                         ::testing::Values(RangeCase{"rpm", 0.01, 1.7}, RangeCase{"mph", 0.5, 60},
                                           RangeCase{"oil", 0.5, 55},  // 0 also while not available
                                           RangeCase{"coolant", 45, 210},
                                           RangeCase{"trans", 45, 165}, RangeCase{"boost", 0.5, 20},
                                           RangeCase{"mpg", 0.5, 8}, RangeCase{"gph", 0.5, 12},
                                           RangeCase{"pedal", 0.5, 60}, RangeCase{"load", 1, 80},
                                           RangeCase{"inlet", 1, 90}, RangeCase{"volts", 12.6, 14},
                                           RangeCase{"trip", 0.01, 0.5},
                                           RangeCase{"fuel", 67.5, 66}),
                         RowName());

TEST(Drive, LightsEveryLampItPromises) {
  for (const char* lamp : {"engineAmber", "transRed", "brakeAmber", "waterInFuel", "cruise"}) {
    EXPECT_TRUE(Drive().lit.at(lamp)) << lamp;
  }
  // The red engine lamp must never light during the drive.
  EXPECT_FALSE(Drive().lit.at("engineRed"));
}

// What a technician sees in the trouble-code window over one loop, written
// out as "source address:SPN/FMI": each code is active for a while, then
// clears or its controller falls silent, and it is in the history.
struct CodeCase : NamedRow {
  const char* code;
};

const CodeCase kDriveCodes[] = {
    {"EngineCoolantSingleFrame", "0:110/16"},
    {"TransmissionOilTemperatureByBam", "3:177/0"},
    {"TransmissionInputShaftByBam", "3:161/2"},
    {"TransmissionOutputShaftByBam", "3:191/8"},
    {"BrakesWheelSensorClears", "11:789/2"},
    {"SootLoadFromTheExhaustEmissionController", "61:3719/16"},
    {"FilterPressureFromTheExhaustEmissionController", "61:3251/0"},
    {"ScrEfficiencyFromTheExhaustEmissionController", "61:4364/18"},
    {"DefLevelFromTheExhaustEmissionController", "61:1761/17"},
    {"AmbientSensorFromTheCabController", "49:171/4"},
    {"NetworkFromTheCabController", "49:639/9"},
};

class DriveCode : public ::testing::TestWithParam<CodeCase> {};

TEST_P(DriveCode, ActiveThenInHistory) {
  EXPECT_TRUE(Drive().active.count(GetParam().code));
  EXPECT_TRUE(Drive().history.count(GetParam().code));
}

INSTANTIATE_TEST_SUITE_P(Table, DriveCode, ::testing::ValuesIn(kDriveCodes), RowName());

// Each table code is checked present by ActiveThenInHistory, so an equal count means no active
// code outside the table; the history is not checked for extras.
TEST(Drive, NoOtherCodes) {
  EXPECT_EQ(Drive().active.size(), std::size(kDriveCodes));
}

// The exhaust emission controller's and the cab controller's BAMs run at the
// same time, their frames alternating.
TEST(Drive, InterleavesTwoBams) {
  const std::vector<uint8_t>& senders = Drive().transportSenders;
  const uint8_t a = j1939::kExhaustEmissionAddress, b = j1939::kCabControllerAddress;
  // Three turns each in a row, found anywhere in the sequence of transport senders.
  const std::vector<uint8_t> alternating = {a, b, a, b, a, b};
  EXPECT_NE(std::search(senders.begin(), senders.end(), alternating.begin(), alternating.end()),
            senders.end());
}

TEST(Drive, NotAvailableValuesReadAsTheirClearedValues) {
  // The values at the end of the "values not available" phase; PhaseEnd returns an optional,
  // present for a known phase.
  const VehicleValues v = ScenarioValuesAt(*PhaseEnd("values not available"));
  testing::Receiver rx;
  // Preset so that the expected value below can only come from a decoded frame, not from the
  // state's start value.
  rx.state.transOilTempF = 100;
  BroadcastSchedule schedule([&](double) { return v; });
  while (schedule.NextDue() < 1.5) rx.Feed(schedule.PopNext(0).frame);
  EXPECT_EQ(rx.state.oilPressurePsi, 0);
  EXPECT_EQ(rx.state.boostPsi, 0);
  EXPECT_EQ(rx.state.inletAirTempF, 0);
  // −459.4 °F equals −273 °C (−273 × 1.8 + 32), unlike the 0 the three values above read.
  EXPECT_EQ(rx.state.transOilTempF, -459.4f);
  // Over 0.6 krpm shows that the other groups still decode.
  EXPECT_GT(rx.state.engineSpeedKrpm, 0.6f) << "the rest still arrives";
}

struct RateCase : NamedRow {
  uint32_t pgn;
  double perSecond;
};

class BroadcastRate : public ::testing::TestWithParam<RateCase> {};

TEST_P(BroadcastRate, MatchesRealTrucks) {
  const RateCase& c = GetParam();
  const double seconds = ScenarioLoopSeconds();
  // The tolerance is 2 % plus 0.01 per second: for Eec1 at 50 per second, 49 to 51 pass.
  EXPECT_NEAR(double(Drive().perPgn.at(c.pgn)) / seconds, c.perSecond, c.perSecond * 0.02 + 0.01);
}

// Dm1SingleFrames expects 3 per second less 10/124, about 2.919.
INSTANTIATE_TEST_SUITE_P(Table, BroadcastRate,
                         ::testing::Values(RateCase{"Eec1", 61444, 50}, RateCase{"Eec2", 61443, 10},
                                           RateCase{"Ccvs", 65265, 10}, RateCase{"Lfe", 65266, 10},
                                           RateCase{"Et1", 65262, 1}, RateCase{"EflP1", 65263, 1},
                                           RateCase{"Ic1", 65270, 1}, RateCase{"Dd", 65276, 1},
                                           RateCase{"Vep1", 65271, 1}, RateCase{"Oi", 65279, 1},
                                           RateCase{"Vd", 65248, 1}, RateCase{"Trf1", 65272, 1},
                                           // engine and brakes every second, the transmission's
                                           // single-frame DM1 outside its BAM phase
                                           RateCase{"Dm1SingleFrames", 65226, 3 - 10.0 / 124}),
                         RowName());

TEST(Drive, Loops) {
  const double loop = ScenarioLoopSeconds();
  for (double t : {0.0, 10.0, 60.0, 100.0}) {
    // One loop apart, the instrument values and the engine field repeat while the odometer and
    // hours keep rising.
    VehicleValues a = ScenarioValuesAt(t), b = ScenarioValuesAt(t + loop);
    EXPECT_EQ(a.engineRpm, b.engineRpm) << t;
    EXPECT_EQ(a.coolantTempF, b.coolantTempF) << t;
    EXPECT_EQ(a.engine, b.engine) << t;
    EXPECT_GT(b.totalMiles, a.totalMiles) << "the odometer keeps counting";
    EXPECT_GT(b.engineHours, a.engineHours);
  }
}

TEST(Drive, PhaseEndsInsideItsPhase) {
  for (size_t i = 0; i < ScenarioPhases().size(); ++i) {
    const Phase& p = ScenarioPhases()[i];
    // Each phase's end time maps back to the same phase, not the start of the next.
    EXPECT_EQ(PhaseIndexAt(*PhaseEnd(p.name)), i) << p.name;
  }
  // An unknown name gives an empty optional.
  EXPECT_FALSE(PhaseEnd("no such phase"));
}

}  // namespace
}  // namespace dashvell
