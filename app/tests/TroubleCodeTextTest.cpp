// The plain text of the trouble codes: times of day from the counter, the
// lines of a repair order, the lamps' tooltips and the link's rates.
#include <gtest/gtest.h>

#include "app/LinkRates.h"
#include "app/TroubleCodeText.h"
#include "core/FrameDispatch.h"
#include "tests/support/NamedRows.h"

namespace dashvell {
namespace {

struct TimeCase : NamedRow {
  TimeOfDay now;
  uint32_t nowMs, thenMs;
  const char* reads;
};

const TimeCase kTimes[] = {
    {"Now", {9, 5, 7}, 50'000, 50'000, "09:05:07"},
    {"SecondsAgo", {9, 5, 7}, 50'000, 42'999, "09:05:00"},
    {"AcrossAnHour", {10, 0, 5}, 100'000, 90'000, "09:59:55"},
    {"AcrossMidnight", {0, 0, 3}, 10'000, 4'000, "23:59:57"},
    {"AcrossTheCounterWrap", {12, 0, 0}, 1'000, 0xFFFFFFFFu - 8'999, "11:59:50"},
};

class TimeOfDayText : public ::testing::TestWithParam<TimeCase> {};

TEST_P(TimeOfDayText, CountsBackFromNow) {
  const TimeCase& c = GetParam();
  EXPECT_EQ(TimeOfDayAt({c.now, c.nowMs}, c.thenMs), c.reads);
}

INSTANTIATE_TEST_SUITE_P(Text, TimeOfDayText, ::testing::ValuesIn(kTimes), RowName());

TEST(TroubleCodeText, CodeAndLampLines) {
  EXPECT_EQ(CodeLine({110, 16, 0, 1}),
            "SPN 110 FMI 16 OC 1: Engine Coolant Temperature - Data valid but above normal "
            "operating range - moderately severe level");
  EXPECT_EQ(CodeLine({9999, 31, 1, 2}), "SPN 9999 FMI 31 OC 2 CM 1: SPN 9999 - Condition exists");
  // 0x5B = 01 01 10 11: MIL on, red stop on, amber error, protect not available.
  EXPECT_EQ(LampsLine(0x5B), "MIL on, red stop on, amber error, protect not available");
}

TEST(TroubleCodeText, SummaryStopsAfterEightCodes) {
  VehicleState state;
  FrameDispatch dispatch(state);
  const TroubleCodeTracker& codes = dispatch.Codes();
  auto feed = [&](uint32_t id, std::array<uint8_t, 8> d) { dispatch.OnFrame(CanFrame{id, d}, 0); };
  // Ten codes SPN 1 to 10, FMI 2, in a 42-byte BAM from the cab controller.
  std::vector<uint8_t> m{0x04, 0xFF};
  for (uint8_t spn = 1; spn <= 10; ++spn) m.insert(m.end(), {spn, 0, 2, 1});
  feed(0x1CECFF31, {32, 42, 0, 6, 0xFF, 0xCA, 0xFE, 0});
  for (uint8_t p = 0; p < 6; ++p) {
    std::array<uint8_t, 8> d{uint8_t(p + 1)};
    for (int i = 0; i < 7; ++i) d[size_t(1 + i)] = m[size_t(p * 7 + i)];
    feed(0x1CEBFF31, d);
  }
  const std::string summary = ControllerSummary(codes, 49);
  EXPECT_EQ(summary.substr(0, summary.find('\n')),
            "Cab Controller - Primary (SA 49): 10 active codes");
  EXPECT_NE(summary.find("SPN 8 FMI 2"), std::string::npos);
  EXPECT_EQ(summary.find("SPN 9 FMI 2"), std::string::npos);
  EXPECT_NE(summary.find("... and 2 more"), std::string::npos);
  EXPECT_EQ(ControllerSummary(codes, 0), "Engine #1 (SA 0): no DM1");
}

TEST(LinkRates, OverTheLastFiveSeconds) {
  LinkRates r;
  EXPECT_EQ(r.RecordsPerSecond(), 0);
  // 60 records and 1200 bytes a second for eight seconds, then silence.
  for (uint32_t s = 0; s <= 8; ++s) r.Sample(1000 * s, 60 * s, 1200 * s);
  EXPECT_DOUBLE_EQ(r.RecordsPerSecond(), 60);
  EXPECT_DOUBLE_EQ(r.BytesPerSecond(), 1200);
  for (uint32_t s = 9; s <= 11; ++s) r.Sample(1000 * s, 480, 9600);
  EXPECT_DOUBLE_EQ(r.RecordsPerSecond(), 2 * 60 / 5.0) << "two of the last five seconds busy";
  for (uint32_t s = 12; s <= 13; ++s) r.Sample(1000 * s, 480, 9600);
  EXPECT_DOUBLE_EQ(r.RecordsPerSecond(), 0);
}

}  // namespace
}  // namespace dashvell
