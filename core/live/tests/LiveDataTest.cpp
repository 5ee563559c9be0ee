// Live data fed as the dashboard feeds it, through the frame dispatch: a
// record per PGN and source, its rate, its signals from the user's DBC files
// or else the catalogue, and messages that came in transfers. Expected
// values are worked out by hand from the bit layouts written beside them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "core/FrameDispatch.h"
#include "core/VehicleState.h"
#include "core/live/LiveData.h"
#include "core/live/LiveText.h"
#include "tests/support/CanFrames.h"
#include "tests/support/NamedRows.h"
#include "tests/support/TempDir.h"

namespace dashvell::live {
namespace {

using dashvell::testing::FrameOf;

struct Fed {
  VehicleState state;
  FrameDispatch dispatch{state};
  LiveData live{dispatch};

  void Feed(uint32_t id, const std::vector<uint8_t>& data, uint32_t ms = 0) {
    dispatch.OnFrame(FrameOf(id, data), ms);
  }
};

// A record as a line: PGN, source, count, the last data in hexadecimal.
std::string Line(const Record& r) {
  return std::to_string(r.pgn) + " from " + std::to_string(r.source) + " x" +
         std::to_string(r.count) + ": " + HexBytes(r.data);
}

std::vector<std::string> Lines(const LiveData& live) {
  std::vector<std::string> lines;
  for (const Record& r : live.Records()) lines.push_back(Line(r));
  return lines;
}

struct Sent {
  uint32_t id;
  std::vector<uint8_t> data;
};

struct RecordCase : NamedRow {
  std::vector<Sent> frames;
  std::vector<std::string> records;  // in the order first seen
};

const RecordCase kRecordCases[] = {
    // Proprietary A (PGN 61184 = 0xEF00, PDU1) from 3 to 0 and to 33: the
    // destination is no part of the group.
    {"DestinationsOfOneGroupShareARecord",
     {{0x18EF0003, {1, 2}}, {0x18EF2103, {3, 4}}},
     {"61184 from 3 x2: 03 04"}},
    // CCVS (0xFEF1) from the engine at priority 6 and 3: one group.
    {"PriorityIsNoPartOfIt", {{0x18FEF100, {1}}, {0x0CFEF100, {2}}}, {"65265 from 0 x2: 02"}},
    {"EachSourceItsOwn",
     {{0x18FEF100, {1}}, {0x18FEF117, {2}}, {0x18FEF100, {3}}},
     {"65265 from 0 x2: 03", "65265 from 23 x1: 02"}},
    // Data page 1: PGN 0x1FEF1 = 130801.
    {"DataPageCounts", {{0x19FEF100, {1}}}, {"130801 from 0 x1: 01"}},
    {"ShortFrameKeepsItsLength",
     {{0x18FEF100, {1, 2, 3, 4, 5, 6, 7, 8}}, {0x18FEF100, {9, 10, 11}}},
     {"65265 from 0 x2: 09 0A 0B"}},
};

class Records : public ::testing::TestWithParam<RecordCase> {};

TEST_P(Records, OnePerGroupAndSource) {
  Fed f;
  for (const Sent& s : GetParam().frames) f.Feed(s.id, s.data);
  EXPECT_EQ(Lines(f.live), GetParam().records);
}

INSTANTIATE_TEST_SUITE_P(LiveData, Records, ::testing::ValuesIn(kRecordCases), RowName());

TEST(LiveData, SelfTestFramesAreNotLive) {
  Fed f;
  f.state.selfTest = 1;
  f.Feed(0x18FEF100, {1});
  EXPECT_TRUE(f.live.Records().empty());
}

TEST(LiveData, BeyondTheLimitCountedNotListed) {
  Fed f;
  // Proprietary B groups 0xFF00 to 0xFFFF from 16 sources and more.
  const size_t n = LiveData::kMaxRecords + 10;
  for (size_t i = 0; i < n; ++i)
    f.Feed(J1939Id(6, 0xFF00 | uint32_t(i % 256), uint8_t(i / 256)), {1});
  EXPECT_EQ(f.live.Records().size(), LiveData::kMaxRecords);
  EXPECT_EQ(f.live.Unlisted(), 10u);
  f.Feed(J1939Id(6, 0xFF00, 0), {2});
  EXPECT_EQ(f.live.Records()[0].count, 2u) << "a listed record still counts";
}

// --- Rate -----------------------------------------------------------------------

struct RateCase : NamedRow {
  std::vector<uint32_t> framesAtMs;
  uint32_t nowMs;
  std::optional<double> rate;
};

std::vector<uint32_t> Every(uint32_t stepMs, uint32_t fromMs, uint32_t toMs) {
  std::vector<uint32_t> at;
  for (uint32_t t = fromMs; int32_t(toMs - t) >= 0; t += stepMs) at.push_back(t);
  return at;
}

const RateCase kRates[] = {
    // Windows [0, 1000) and [1000, 2000) of ten each closed at 1000 and 2000.
    {"TenASecond", Every(100, 0, 2000), 2000, 10.0},
    {"NoneBeforeASecond", {0, 100, 500}, 900, std::nullopt},
    // No window closed, but the open one is 2 s long with two frames.
    {"FirstWindowLongerThanASecond", {0, 500}, 2000, 1.0},
    // 10 a second until 1000, then silence: one frame in the 4 s since.
    {"StoppedFades", Every(100, 0, 1000), 5000, 0.25},
    // One every 5 s: the window [5000, 10000) held one; the open one, 2 s
    // long with one frame, shows more and is not taken.
    {"SlowKeepsItsRate", {0, 5000, 10000}, 12000, 0.2},
    // 20 a second across the counter's wrap.
    {"AcrossTheWrap", Every(50, 0xFFFFFC18u, 1000), 1000, 20.0},
};

class Rate : public ::testing::TestWithParam<RateCase> {};

TEST_P(Rate, OverWindowsOfASecond) {
  Fed f;
  for (uint32_t ms : GetParam().framesAtMs) f.Feed(0x18FEF100, {1}, ms);
  ASSERT_EQ(f.live.Records().size(), 1u);
  const std::optional<double> rate = RateAt(f.live.Records()[0], GetParam().nowMs);
  ASSERT_EQ(rate.has_value(), GetParam().rate.has_value());
  if (rate) {
    EXPECT_NEAR(*rate, *GetParam().rate, 1e-9);
  }
}

INSTANTIATE_TEST_SUITE_P(LiveData, Rate, ::testing::ValuesIn(kRates), RowName());

// --- Signals ----------------------------------------------------------------------

// A signal as a line: name = value unit [SPN] "text".
std::vector<std::string> SignalLines(const Record* r) {
  std::vector<std::string> lines;
  if (!r) return lines;
  LiveData::DecodeSignals(*r, [&](const dbc::DecodedSignal& d) {
    std::string line = SignalCell(d, kNameColumn) + " = " + SignalCell(d, kValueColumn);
    if (!d.signal->unit.empty()) line += " " + d.signal->unit;
    if (d.signal->spn != 0) line += " SPN " + std::to_string(d.signal->spn);
    if (!d.text.empty()) line += " \"" + std::string(d.text) + "\"";
    lines.push_back(line);
  });
  return lines;
}

// CCVS from the engine: bytes 2-3 = 0x3840 = 14400 / 256 = 56.25 km/h;
// byte 4 = 0xFD: cruise control (bits 1-2) 01, on.
const std::vector<uint8_t> kCcvs = {0xFF, 0x40, 0x38, 0xFD, 0xFF, 0xFF, 0xFF, 0xFF};

TEST(LiveData, WithoutDbcTheCatalogueDecodesItsGroups) {
  Fed f;
  f.Feed(0x18FEF100, kCcvs);
  f.Feed(0x18FF1280, {1, 2});  // Proprietary B 0xFF12 from 128: nobody knows it
  const Record* ccvs = f.live.Find(65265, 0);
  ASSERT_NE(ccvs, nullptr);
  EXPECT_TRUE(ccvs->fromCatalogue);
  EXPECT_EQ(LiveData::Name(*ccvs), "CCVS");
  EXPECT_EQ(LiveData::Description(*ccvs), "Cruise Control/Vehicle Speed");
  const std::vector<std::string> signals = SignalLines(ccvs);
  ASSERT_GE(signals.size(), 2u);
  EXPECT_EQ(signals[0], "WheelBasedVehicleSpeed = 56.25 km/h SPN 84");
  EXPECT_EQ(signals[1], "CruiseControlActive = 1 SPN 595 \"on\"");

  const Record* unknown = f.live.Find(0xFF12, 128);
  ASSERT_NE(unknown, nullptr);
  EXPECT_EQ(unknown->message, nullptr);
  EXPECT_EQ(LiveData::Name(*unknown), "");
  EXPECT_EQ(RecordCell(*unknown, kPgnColumn, 0), "65298 (0xFF12)");
  EXPECT_TRUE(SignalLines(unknown).empty());
}

// 2566844672 is 0x98FEF100: CCVS1 from the engine; 2565799936 is
// 0x98EF0000, Proprietary A to 0 from 0, 20 bytes long (a transfer's).
constexpr const char kOurs[] = R"(BO_ 2566844672 CCVS1: 8 Engine
 SG_ Speed : 8|16@1+ (0.00390625,0) [0|250.996] "km/h" Vector__XXX
BO_ 2565799936 PropA: 20 Body
 SG_ First : 0|8@1+ (1,0) [0|255] "" Vector__XXX
 SG_ Tail : 144|16@1+ (0.5,0) [0|0] "V" Vector__XXX
CM_ BO_ 2566844672 "Speed as our trucks send it";
BA_DEF_ SG_ "SPN" INT 0 524287;
BA_ "SPN" SG_ 2566844672 Speed 84;
)";

// The same identifier, another message: the later file's stands.
constexpr const char kTheirs[] = R"(BO_ 2566844672 CCVS_Theirs: 8 Engine
 SG_ HalfSpeed : 8|16@1+ (0.5,0) [0|0] "km/h" Vector__XXX
)";

class WithDbc : public ::testing::Test {
 protected:
  std::filesystem::path Write(const std::string& name, const std::string& text) {
    const std::filesystem::path path = dir_ / name;
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  dashvell::testing::TempDir dir_{"live-dbc"};
  Fed f;
};

TEST_F(WithDbc, ItsMessagesBeforeTheCatalogueAndLoadedLaterToo) {
  f.Feed(0x18FEF100, kCcvs);
  f.Feed(0x18FEF200, {0xFF});  // LFE: not in our file, still the catalogue's
  const uint64_t before = f.live.Records()[0].version;
  const auto& files = f.live.LoadDbcFiles({Write("ours.dbc", kOurs)});
  ASSERT_EQ(files.size(), 1u);
  EXPECT_TRUE(files[0].result.read);
  EXPECT_EQ(files[0].result.messages, 2u);

  const Record* ccvs = f.live.Find(65265, 0);
  EXPECT_GT(ccvs->version, before) << "decoded afresh";
  EXPECT_FALSE(ccvs->fromCatalogue);
  EXPECT_EQ(LiveData::Name(*ccvs), "CCVS1");
  EXPECT_EQ(LiveData::Description(*ccvs), "Speed as our trucks send it");
  EXPECT_EQ(SignalLines(ccvs), std::vector<std::string>{"Speed = 56.25 km/h SPN 84"});
  EXPECT_EQ(LiveData::Name(*f.live.Find(65266, 0)), "LFE");

  // From another source, by PGN.
  f.Feed(0x18FEF117, kCcvs);
  EXPECT_EQ(LiveData::Name(*f.live.Find(65265, 23)), "CCVS1");

  // Without files again: the catalogue.
  f.live.LoadDbcFiles({});
  EXPECT_EQ(LiveData::Name(*f.live.Find(65265, 0)), "CCVS");
}

TEST_F(WithDbc, ALaterFilesMessageReplacesAndAnUnreadableOneIsSaidSo) {
  f.Feed(0x18FEF100, kCcvs);
  const auto& files = f.live.LoadDbcFiles(
      {Write("ours.dbc", kOurs), dir_ / "missing.dbc", Write("theirs.dbc", kTheirs)});
  ASSERT_EQ(files.size(), 3u);
  EXPECT_FALSE(files[1].result.read);
  EXPECT_NE(files[1].result.error.find("missing.dbc"), std::string::npos);
  EXPECT_TRUE(files[2].result.read);
  // 0x3840 = 14400 x 0.5.
  EXPECT_EQ(SignalLines(f.live.Find(65265, 0)), std::vector<std::string>{"HalfSpeed = 7200 km/h"});
  EXPECT_EQ(f.live.Dbc().Messages().size(), 2u) << "PropA of the first file stays";
}

// The transmission sends PropA's 20 bytes 0x10 to 0x23 to the body
// controller (33) through a connection (RTS 16, CTS 17, end of message
// acknowledgement 19; PGN 0xEF00 as 00 EF 00): Tail is bytes 19-20, Intel,
// 0x2322 = 8994 x 0.5 V.
TEST_F(WithDbc, AConnectionsMessageIsDecodedWhole) {
  f.live.LoadDbcFiles({Write("ours.dbc", kOurs)});
  f.Feed(0x1CEC2103, {16, 20, 0, 3, 0xFF, 0x00, 0xEF, 0x00}, 10);
  f.Feed(0x1CEC0321, {17, 3, 1, 0xFF, 0xFF, 0x00, 0xEF, 0x00}, 20);
  f.Feed(0x1CEB2103, {1, 0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16}, 30);
  f.Feed(0x1CEB2103, {2, 0x17, 0x18, 0x19, 0x1A, 0x1B, 0x1C, 0x1D}, 40);
  f.Feed(0x1CEB2103, {3, 0x1E, 0x1F, 0x20, 0x21, 0x22, 0x23, 0xFF}, 50);
  f.Feed(0x1CEC0321, {19, 20, 0, 3, 0xFF, 0x00, 0xEF, 0x00}, 60);
  const Record* prop = f.live.Find(61184, 3);
  ASSERT_NE(prop, nullptr);
  EXPECT_TRUE(prop->transport);
  EXPECT_EQ(prop->destination, 33);
  EXPECT_EQ(prop->data.size(), 20u);
  EXPECT_EQ(prop->lastMs, 60u);
  EXPECT_EQ(SignalLines(prop), (std::vector<std::string>{"First = 16", "Tail = 4497 V"}));
  // The transport frames are live data of their own.
  ASSERT_NE(f.live.Find(60416, 3), nullptr);
  EXPECT_EQ(LiveData::Name(*f.live.Find(60416, 33)), "TP.CM");
  EXPECT_EQ(f.live.Find(60160, 3)->count, 3u);
}

// A DM1 of 10 bytes broadcast by the transmission (BAM: control 32, size 10,
// 2 packets, PGN 0xFECA): the catalogue's lamps from byte 1 = 0x04, the amber
// lamp (bits 3-4) 01, the others 00.
TEST(LiveData, ABroadcastsMessageIsDecodedWhole) {
  Fed f;
  f.Feed(0x1CECFF03, {32, 10, 0, 2, 0xFF, 0xCA, 0xFE, 0x00});
  f.Feed(0x1CEBFF03, {1, 0x04, 0xFF, 0x6E, 0x00, 0x10, 0x01, 0xB3});
  f.Feed(0x1CEBFF03, {2, 0x0C, 0x00, 0x84, 0xFF, 0xFF, 0xFF, 0xFF});
  const Record* dm1 = f.live.Find(65226, 3);
  ASSERT_NE(dm1, nullptr);
  EXPECT_EQ(HexBytes(dm1->data), "04 FF 6E 00 10 01 B3 0C 00 84");
  EXPECT_EQ(dm1->destination, 255);
  const std::vector<std::string> signals = SignalLines(dm1);
  EXPECT_NE(std::find(signals.begin(), signals.end(), "AmberWarningLampStatus = 1 SPN 624 \"on\""),
            signals.end());
  EXPECT_NE(std::find(signals.begin(), signals.end(), "RedStopLampStatus = 0 SPN 623 \"off\""),
            signals.end());
}

// A recording sought back: the frames start over at an earlier moment.
// The records stay, with their bytes, and count afresh; without that the
// age would read nowMs - lastMs across the jump (about 49 days) and the
// rate would mix both sides of it.
TEST(StartOver, RecordsCountAfreshFromTheNewMoment) {
  Fed f;
  // CCVS from the engine every 100 ms, 10 s to 12 s of a recording.
  for (uint32_t ms = 10'000; ms <= 12'000; ms += 100) f.Feed(0x18FEF100, {1}, ms);
  const Record& r = f.live.Records()[0];
  ASSERT_EQ(r.count, 21u);
  EXPECT_EQ(RecordCell(r, kRateColumn, 12'000), "10.0");

  const uint64_t before = f.live.Version();
  f.dispatch.Restore([&] {
    // A checkpoint at 4 s, as a seek restores it.
    VehicleState other;
    FrameDispatch earlier(other);
    earlier.OnFrame(dashvell::testing::FrameOf(0x18FEF100, {7}), 4'000);
    DispatchSnapshot snapshot;
    earlier.Save(snapshot);
    return snapshot;
  }());
  EXPECT_GT(f.live.Version(), before);
  ASSERT_EQ(f.live.Records().size(), 1u);
  EXPECT_EQ(Line(f.live.Records()[0]), "65265 from 0 x0: 01");
  EXPECT_EQ(RecordCell(r, kCountColumn, 4'000), "0");
  EXPECT_EQ(RecordCell(r, kRateColumn, 4'000), "");
  EXPECT_EQ(RecordCell(r, kAgeColumn, 4'000), "");

  // Played on from 4 s: 4.1 s to 5.1 s, every 100 ms.
  for (uint32_t ms = 4'100; ms <= 5'100; ms += 100) f.Feed(0x18FEF100, {2}, ms);
  EXPECT_EQ(Line(r), "65265 from 0 x11: 02");
  // The first window opens at the start over, 4.0 s, and the frame at 5.0 s
  // closes it: 9 frames (4.1 s to 4.9 s) in 1.0 s.
  EXPECT_EQ(RecordCell(r, kRateColumn, 5'100), "9.0");
  EXPECT_EQ(RecordCell(r, kAgeColumn, 5'600), "0.5 s");
}

}  // namespace
}  // namespace dashvell::live
