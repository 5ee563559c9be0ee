// The once-a-second pass: which commands go out and in which order, the link
// and voltage watchdogs, the trip odometer, the settings save and the clock.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dash/ClockText.h"
#include "dash/HousekeepingCycle.h"
#include "dash/tests/HousekeepingFixture.h"
#include "tests/support/NamedRows.h"
#include "tests/support/StateFields.h"

namespace dashvell {
namespace {

using testing::HousekeepingFixture;
using Lines = std::vector<std::string>;

// The six state flags set before one pass, the command lines that pass must send in order, and the
// link-lost flag expected after it.
struct CommandCase : NamedRow {
  int32_t portOpen, voltFromCan, frameSeen, selfTest, linkLost, hoursSeen;
  Lines sent;
  int32_t linkLostAfter;
};

class PassCommands : public ::testing::TestWithParam<CommandCase> {};

TEST_P(PassCommands, GoOutInTheirOrderAndOnlyWhenDue) {
  const CommandCase& c = GetParam();
  HousekeepingFixture f;
  f.state.portOpen = c.portOpen;
  f.state.voltFromCan = c.voltFromCan;
  f.state.frameSeen = c.frameSeen;
  f.state.selfTest = c.selfTest;
  f.state.linkLost = c.linkLost;
  f.state.hoursSeen = c.hoursSeen;

  EXPECT_EQ(f.Pass(), c.sent);
  EXPECT_EQ(f.state.linkLost, c.linkLostAfter);
  // Whatever the flags, a pass consumes frameSeen and hoursSeen and leaves both at 0 for the next
  // second.
  EXPECT_EQ(f.state.frameSeen, 0);
  EXPECT_EQ(f.state.hoursSeen, 0);
}

// AT RV goes out only when the gateway is the voltage source. AT ST1 goes out only in a silent
// second outside self-test, and AT EH whenever no hours were seen. Leaving a lost link, by a frame
// or by self-test, sends one extra AT EH. Self-test never marks the link lost. With the port
// closed nothing is sent, yet the link is marked lost.
INSTANTIATE_TEST_SUITE_P(
    Housekeeping, PassCommands,
    ::testing::Values(
        // portOpen, voltFromCan, frameSeen, selfTest, linkLost, hoursSeen
        CommandCase{"SilentSecondAllThree", 1, 0, 0, 0, 0, 0, {"AT RV", "AT ST1", "AT EH"}, 1},
        CommandCase{"SilentSecondCanVolts", 1, 1, 0, 0, 0, 0, {"AT ST1", "AT EH"}, 1},
        CommandCase{"StillSilent", 1, 1, 0, 0, 1, 0, {"AT ST1", "AT EH"}, 1},
        CommandCase{"HealthyWithHours", 1, 1, 1, 0, 0, 1, {}, 0},
        CommandCase{"HealthyWithoutHours", 1, 1, 1, 0, 0, 0, {"AT EH"}, 0},
        CommandCase{"GatewayVoltsEverySecond", 1, 0, 1, 0, 0, 1, {"AT RV"}, 0},
        CommandCase{"LinkBackWithHours", 1, 1, 1, 0, 1, 1, {"AT EH"}, 0},
        CommandCase{"LinkBackWithoutHours", 1, 1, 1, 0, 1, 0, {"AT EH", "AT EH"}, 0},
        CommandCase{"SelfTestNeverRestartsStream", 1, 0, 0, 1, 0, 0, {"AT RV", "AT EH"}, 0},
        CommandCase{"SelfTestWhileLinkLost", 1, 1, 0, 1, 1, 0, {"AT EH", "AT EH"}, 0},
        CommandCase{"PortClosedSendsNothing", 0, 0, 0, 0, 0, 0, {}, 1}),
    RowName());

TEST(LinkWatchdog, SilentSecondClearsTheValuesButSelfTestKeepsThem) {
  for (int32_t selfTest : {0, 1}) {
    HousekeepingFixture f;
    testing::SetFields(f.state, {{"voltFromCan", 1},
                                 {"selfTest", double(selfTest)},
                                 {"coolantTempF", 200},
                                 {"engineRedLamp", 1},
                                 {"adcVolts", 12.5},
                                 {"adcReplySeen", 1}});
    f.Pass();
    // Without self-test a silent second clears the state, so coolant reads -40 and the red lamp
    // goes off.
    if (selfTest) {
      EXPECT_NE(f.state.coolantTempF, -40.0f) << "the generator's value stays";
    } else {
      EXPECT_EQ(f.state.coolantTempF, -40.0f);
      EXPECT_EQ(f.state.engineRedLamp, 0);
    }
    EXPECT_EQ(f.state.adcVolts, 12.5f) << "a lost link keeps the gateway's voltage";
  }
}

TEST(EngineHours, AnAnsweringGatewayIsAskedEveryOtherSecond) {
  HousekeepingFixture f;
  f.state.voltFromCan = 1;
  std::string asked;
  // hoursSeen stands in for the gateway's reply. The pass after a reply sends nothing and consumes
  // the flag, so requests alternate with quiet seconds.
  for (int pass = 1; pass <= 6; ++pass) {
    f.state.frameSeen = 1;
    const bool sent = !f.Pass().empty();
    asked += sent ? 'H' : '.';
    // The gateway answers within the second; the decoder then sets hoursSeen.
    if (sent) f.state.hoursSeen = 1;
  }
  EXPECT_EQ(asked, "H.H.H.");
}

struct ReplyCase : NamedRow {
  int lastReplyBeforePass;  // replies arrive before passes 1 to this one
  // The first pass expected to find adcVolts and adcReplyCount dropped to 0.
  int dropsAtPass;
};

class VoltageWatchdog : public ::testing::TestWithParam<ReplyCase> {};

TEST_P(VoltageWatchdog, DropsTheGatewayVoltageTwoToFourSecondsAfterTheLastReply) {
  const ReplyCase& c = GetParam();
  HousekeepingFixture f;
  f.state.voltFromCan = 0;
  // A frame every pass keeps the link watchdog out of the way, so only the voltage watchdog acts.
  for (int pass = 1; pass <= 10; ++pass) {
    if (pass <= c.lastReplyBeforePass) {
      f.state.adcVolts = 12.5f;
      f.state.adcReplySeen = 1;
      f.state.adcReplyCount = 2;
    }
    f.state.frameSeen = 1;
    f.Pass();
    const bool dropped = pass >= c.dropsAtPass;
    EXPECT_EQ(f.state.adcVolts, dropped ? 0.0f : 12.5f) << "pass " << pass;
    EXPECT_EQ(f.state.adcReplyCount, dropped ? 0 : 2) << "pass " << pass;
    // The voltmeter takes the value one pass later: the source is applied
    // before the watchdog looks.
    EXPECT_EQ(f.state.voltmeterVolts, pass > c.dropsAtPass ? 0.0f : 12.5f) << "pass " << pass;
  }
}

// A last reply before pass 2 drops at pass 4, and one before pass 3 drops at pass 6, so the drop
// lands on an even pass. With replies up to pass 10, a dropsAtPass of 11 means no drop within the
// loop.
INSTANTIATE_TEST_SUITE_P(Replies, VoltageWatchdog,
                         ::testing::Values(ReplyCase{"LastBeforeAnEvenPass", 2, 4},
                                           ReplyCase{"LastBeforeAnOddPass", 3, 6},
                                           ReplyCase{"NeverStopping", 10, 11}),
                         RowName());

TEST(VoltmeterSource, FollowsTheChosenSourceEveryPass) {
  for (int32_t fromCan : {0, 1}) {
    HousekeepingFixture f;
    // The two voltages differ, so the one shown tells which source was used.
    testing::SetFields(f.state, {{"voltFromCan", double(fromCan)},
                                 {"canVolts", 27.5},
                                 {"adcVolts", 13.25},
                                 {"adcReplySeen", 1},
                                 {"frameSeen", 1}});
    f.Pass();
    EXPECT_EQ(f.state.voltmeterVolts, fromCan ? 27.5f : 13.25f) << "voltFromCan " << fromCan;
  }
}

TEST(VoltmeterSource, SelfTestOverridesIt) {
  HousekeepingFixture f;
  f.state.voltFromCan = 1;
  f.state.canVolts = 27.5f;
  f.state.selfTest = 1;
  f.Pass();
  // The generator sets the voltmeter to 24 r + 6. 41 is the first draw this test expects from the
  // unseeded generator, so the CAN value of 27.5 is overridden.
  EXPECT_EQ(f.state.voltmeterVolts, float(24 * (41 / 32767.0) + 6));
}

struct TripCase : NamedRow {
  std::vector<float> speeds;  // one per pass
  int resetBeforePass;        // 0: no reset
  // The tripMiles expected after the last pass.
  float tripAfter;
};

class TripOdometer : public ::testing::TestWithParam<TripCase> {};

// n copies of v followed by tail: a steady run, then one or more further passes.
std::vector<float> Repeat(float v, int n, std::vector<float> tail = {}) {
  std::vector<float> out(n, v);
  out.insert(out.end(), tail.begin(), tail.end());
  return out;
}

TEST_P(TripOdometer, IntegratesTheTenSecondMeanSpeed) {
  const TripCase& c = GetParam();
  HousekeepingFixture f;
  f.state.voltFromCan = 1;
  for (std::size_t i = 0; i < c.speeds.size(); ++i) {
    // The reset is requested just before the given pass, so that pass applies it.
    if (int(i) + 1 == c.resetBeforePass) f.cycle.RequestTripReset();
    f.state.frameSeen = 1;
    f.state.vehicleSpeedMph = c.speeds[i];
    f.Pass();
  }
  EXPECT_FLOAT_EQ(f.state.tripMiles, c.tripAfter);
  EXPECT_EQ(f.state.tripResetRequest, 0);
}

// Each pass adds the mean of the last ten speeds for 1/3600 h. Ten passes at 36 mph from rest give
// means of 3.6, 7.2 and so on up to 36, which sum to 198, or 0.055 miles. A pass at exactly 0 adds
// nothing, though the mean is still 32.4. At 0.5 the mean is (9 × 36 + 0.5) / 10 = 32.45. After a
// reset, one pass at 36 adds the full 36 / 3600 = 0.01.
INSTANTIATE_TEST_SUITE_P(
    Trip, TripOdometer,
    ::testing::Values(
        // From rest nine samples are still 0: 3.6 mph for one second.
        TripCase{"FirstMovingPassAddsATenth", {36}, 0, 0.001f},
        TripCase{"TenSecondsAt36FromRest", Repeat(36, 10), 0, 0.055f},
        TripCase{"PassAtExactlyZeroAddsNothing", Repeat(36, 10, {0}), 0, 0.055f},
        TripCase{"SlowingStillAdds", Repeat(36, 10, {0.5f}), 0, 0.055f + 32.45f / 3600},
        // The history survives Reset: the first pass after it adds the full mean.
        TripCase{"ResetThenMoving", Repeat(36, 10, {36}), 11, 0.01f},
        TripCase{"ResetWhileStanding", Repeat(36, 10, {0}), 11, 0}),
    RowName());

TEST(TripOdometerLink, SilentLinkStopsTheTripButKeepsIt) {
  HousekeepingFixture f;
  f.state.voltFromCan = 1;
  for (int pass = 0; pass < 10; ++pass) {
    f.state.frameSeen = 1;
    f.state.vehicleSpeedMph = 36;
    f.Pass();
  }
  for (int pass = 0; pass < 3; ++pass) {
    f.state.vehicleSpeedMph = 36;  // frames stop: the pass clears it first
    f.Pass();
  }
  // Only the first ten passes count: the trip is neither reset nor advanced while frames are
  // missing.
  EXPECT_FLOAT_EQ(f.state.tripMiles, 0.055f);
}

// The trip's arithmetic is fixed in double precision: a pass counts as the
// double 1/3600 of an hour, and the older speed samples are summed in double.
// Each case stores another float when that step is done in single precision,
// as worked out beside it.
struct TripPrecisionCase : NamedRow {
  float speed;
  int passes;  // from rest at that speed
  // The float the double-precision arithmetic stores, compared exactly.
  float trip;
  // The trip with that one step in single precision.
  double (*withSingleStep)(float speed, int passes);
};

// A pass from rest: a tenth of the speed for one second.
double SingleSecond(float speed, int) {
  // Computes 1/3600 in single precision before widening, the one step that differs from the pass.
  // 55 mph from rest gives about 5.5 / 3600 = 0.0015278 miles.
  return double(speed) * 0.1 * double(1.0f / 3600);
}

// Sums each pass's older samples in a float and keeps the rest in double; pass k has k - 1 older
// samples at the same speed.
double SingleSum(float speed, int passes) {
  double trip = 0;
  for (int pass = 1; pass <= passes; ++pass) {
    float older = 0;
    for (int i = 1; i < pass; ++i) older += speed;
    trip += (double(speed) + older) * 0.1 * (1.0 / 3600);
  }
  return trip;
}

const TripPrecisionCase kTripPrecision[] = {
    {"OneSecondAt55", 55, 1, 0.0015277777565643191f, SingleSecond},
    {"TenSecondsAt30Point7", 30.7f, 10, 0.04690277948975563f, SingleSum},
};

class TripPrecision : public ::testing::TestWithParam<TripPrecisionCase> {};

TEST_P(TripPrecision, StoresTheExactFloat) {
  const TripPrecisionCase& c = GetParam();
  HousekeepingFixture f;
  f.state.voltFromCan = 1;
  for (int pass = 0; pass < c.passes; ++pass) {
    f.state.frameSeen = 1;
    f.state.vehicleSpeedMph = c.speed;
    f.Pass();
  }
  EXPECT_EQ(f.state.tripMiles, c.trip);
  // Checks that the case means something: were the single-precision variant to round to the same
  // float, the exact comparison could not tell the two apart.
  EXPECT_NE(float(c.withSingleStep(c.speed, c.passes)), c.trip);
}

INSTANTIATE_TEST_SUITE_P(Trip, TripPrecision, ::testing::ValuesIn(kTripPrecision), RowName());

struct SaveCase : NamedRow {
  bool dirty;
  bool saveSucceeds;
  int savesInThreePasses;
};

class SettingsSave : public ::testing::TestWithParam<SaveCase> {};

TEST_P(SettingsSave, HappensOnThePassAfterAChangeUntilItSucceeds) {
  HousekeepingFixture f;
  // settingsDirty asks for a save, saveSucceeds sets the fixture's save result, and f.saves counts
  // the attempts.
  f.state.settingsDirty = GetParam().dirty;
  f.saveSucceeds = GetParam().saveSucceeds;
  f.state.voltFromCan = 1;
  f.Pass();
  EXPECT_EQ(f.saves, GetParam().dirty ? 1 : 0);
  f.Pass();
  f.Pass();
  // A failed save leaves the request standing, so each of the three passes tries again; a save
  // that succeeds is not repeated.
  EXPECT_EQ(f.saves, GetParam().savesInThreePasses);
}

INSTANTIATE_TEST_SUITE_P(Settings, SettingsSave,
                         ::testing::Values(SaveCase{"Unchanged", false, true, 0},
                                           SaveCase{"ChangedOnce", true, true, 1},
                                           SaveCase{"WriteFailsKeepsAsking", true, false, 3}),
                         RowName());

struct ClockCase : NamedRow {
  TimeOfDay time;
  const char* text;
};

class Clock : public ::testing::TestWithParam<ClockCase> {};

TEST_P(Clock, ShowsTheLocalTimeWithoutLeadingZeros) {
  // The formatter is checked on its own and through a pass, which writes the same text to the
  // window's clock.
  EXPECT_EQ(FormatClockText(GetParam().time), GetParam().text);
  HousekeepingFixture f;
  f.clock.now = GetParam().time;
  f.Pass();
  EXPECT_EQ(f.window.clockText, GetParam().text);
}

// Hours, minutes and seconds are printed without padding, so half past twelve reads 12:30:0.
INSTANTIATE_TEST_SUITE_P(Times, Clock,
                         ::testing::Values(ClockCase{"Morning", {9, 5, 7}, "9:5:7"},
                                           ClockCase{"Midnight", {0, 0, 0}, "0:0:0"},
                                           ClockCase{"LastSecond", {23, 59, 59}, "23:59:59"},
                                           ClockCase{"HalfPast", {12, 30, 0}, "12:30:0"}),
                         RowName());

TEST(SecondsCounter, RunsOneToFiftyNineThenZero) {
  HousekeepingFixture f;
  f.Pass();
  EXPECT_EQ(f.cycle.secondsCounter(), 1);
  for (int pass = 2; pass <= 59; ++pass) f.Pass();
  EXPECT_EQ(f.cycle.secondsCounter(), 59);
  // The sixtieth pass wraps the counter to 0 rather than 60.
  f.Pass();
  EXPECT_EQ(f.cycle.secondsCounter(), 0);
  f.Pass();
  EXPECT_EQ(f.cycle.secondsCounter(), 1);
}

}  // namespace
}  // namespace dashvell
