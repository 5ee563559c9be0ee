// The CSV of a known series, and the one conversion of a monotonic time to
// local wall-clock time it uses, in fixed time zones.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <sstream>
#include <string>

#include "tests/support/NamedRows.h"
#include "trends/TrendCsv.h"

namespace dashvell::trends {
namespace {

// Sets the process's time zone for one test and puts the old one back.
class InZone {
 public:
  explicit InZone(const char* tz) {
    const char* old = std::getenv("TZ");
    had_ = old != nullptr;
    if (had_) old_ = old;
    setenv("TZ", tz, 1);
    tzset();
  }
  ~InZone() {
    if (had_) {
      setenv("TZ", old_.c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
  }

 private:
  bool had_ = false;
  std::string old_;
};

constexpr const char* kCentralEurope = "CET-1CEST,M3.5.0,M10.5.0/3";
// 2026-06-15T10:00:00Z and 2026-12-13T10:00:00Z.
constexpr int64_t kJune = 1'781'517'600'000;
constexpr int64_t kDecember = 1'797'156'000'000;

struct LocalRow : NamedRow {
  const char* zone;
  int64_t epochMs;
  const char* iso;
  const char* clock;
};

class LocalTime : public ::testing::TestWithParam<LocalRow> {};

TEST_P(LocalTime, ReadsAsIso8601WithItsOffset) {
  const InZone zone(GetParam().zone);
  const LocalDateTime t = LocalAt(GetParam().epochMs);
  EXPECT_EQ(IsoLocal(t), GetParam().iso);
  EXPECT_EQ(TimeOfDayText(t, true), GetParam().clock);
}

INSTANTIATE_TEST_SUITE_P(
    Table, LocalTime,
    ::testing::Values(
        LocalRow{"SummerTimeEast", kCentralEurope, kJune + 1, "2026-06-15T12:00:00.001+02:00",
                 "12:00:00.001"},
        LocalRow{"WinterTimeEast", kCentralEurope, kDecember + 123, "2026-12-13T11:00:00.123+01:00",
                 "11:00:00.123"},
        LocalRow{"West", "EST5EDT", kDecember + 999, "2026-12-13T05:00:00.999-05:00",
                 "05:00:00.999"},
        LocalRow{"Utc", "UTC0", kDecember, "2026-12-13T10:00:00.000+00:00", "10:00:00.000"},
        // 0.5 s before 1970 is still the last second of 1969.
        LocalRow{"BeforeTheEpoch", "UTC0", -500, "1969-12-31T23:59:59.500+00:00", "23:59:59.500"}),
    RowName());

TEST(TrendCsv, RowsAtEverySampleTimeWithHeldValuesAndEmptyGaps) {
  const InZone zone(kCentralEurope);
  TraceBuffer a(3000), b(3000);
  a.Push(1000, 1.5);
  a.Push(1250, 2);
  a.PushGap(1500);
  a.Push(5000, 7);
  b.Push(1250, -3);
  b.Push(6000, 4);
  b.Push(7000, 0.1);  // after the span
  const CsvColumn columns[] = {{"A (psi)", &a}, {"B, rear \"2\" (%)", &b}};
  // Monotonic 0 is 12:00:00.000 local time.
  const WallClockBase base{0, kJune};

  std::ostringstream out;
  EXPECT_EQ(WriteCsv(out, columns, 1000, 6000, base), 5u);
  EXPECT_EQ(out.str(),
            "time,A (psi),\"B, rear \"\"2\"\" (%)\"\n"
            "2026-06-15T12:00:01.000+02:00,1.5,\n"
            "2026-06-15T12:00:01.250+02:00,2,-3\n"
            "2026-06-15T12:00:01.500+02:00,,-3\n"
            // B's -3 held 3 s, until 4.25 s: no longer at 5 s.
            "2026-06-15T12:00:05.000+02:00,7,\n"
            "2026-06-15T12:00:06.000+02:00,7,4\n");

  // A span that begins between samples starts at its first sample, with the
  // values held into it; the shortest text of a float reads back as it.
  std::ostringstream later;
  EXPECT_EQ(WriteCsv(later, columns, 5500, 7000, base), 2u);
  EXPECT_EQ(later.str(),
            "time,A (psi),\"B, rear \"\"2\"\" (%)\"\n"
            "2026-06-15T12:00:06.000+02:00,7,4\n"
            "2026-06-15T12:00:07.000+02:00,7,0.1\n");
}

}  // namespace
}  // namespace dashvell::trends
