/*
 * Feeds bytes through the ReceiveStream held by StreamFixture and checks what reaches the
 * FrameDispatch and the VehicleState. Binary gateway records of 20 bytes are found in the byte
 * stream by checksum alone and turned into CAN frames. Those frames are routed by PGN and source
 * address to the decoders and to the DM1 lamp trackers of each group. The same bytes also fill a
 * reply line of at most 30 bytes, from which a gateway voltage reply sets adcVolts, so frame bytes
 * and reply text can arrive interleaved on one stream.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/ReceiveStream.h"
#include "core/tests/StreamFixture.h"
#include "tests/support/NamedRows.h"
#include "tests/support/StateFields.h"

namespace dashvell {
namespace {

using testing::Data;
using testing::kExampleEec1;
using testing::Pdu1Pgn;

// Combines the gtest fixture with StreamFixture, which supplies stream, dispatch, state and the
// Feed helpers used below.
class Stream : public ::testing::Test, public testing::StreamFixture {};

// --- Frame detection by checksum -------------------------------------------

TEST_F(Stream, ExampleRecordIsOneEngineSpeedFrame) {
  // The example record carries raw speed 16000, which is 2000 rpm, read back as 2.0 krpm.
  Feed(kExampleEec1);
  EXPECT_EQ(dispatch.FramesDecoded(), 1u);
  EXPECT_EQ(state.frameSeen, 1);
  EXPECT_EQ(state.engineSpeedKrpm, 2.0f);
}

TEST_F(Stream, ZeroWindowsAreNoFrames) {
  // Sixty zero bytes make every 20-byte window all zeros, and none of them is taken as a record.
  for (int i = 0; i < 60; ++i) Feed({0x00});
  EXPECT_EQ(dispatch.FramesDecoded(), 0u);
  EXPECT_EQ(state.frameSeen, 0);
}

TEST_F(Stream, WrongChecksumIsNoFrame) {
  GatewayRecord r = kExampleEec1;
  // Index 19 is the record's last byte, and raising it by one is enough to fail the checksum.
  r[19] += 1;
  Feed(r);
  EXPECT_EQ(dispatch.FramesDecoded(), 0u);
  EXPECT_EQ(state.frameSeen, 0);
  EXPECT_EQ(state.engineSpeedKrpm, 0.0f);
}

TEST_F(Stream, ByteEqualToTheLeavingOneDecodesAgainOneFurtherOn) {
  Feed(kExampleEec1);
  // The window slides one byte at a time. Feeding the first byte again makes a window that is the
  // record rotated by one, its checksum still holds, and a second frame is decoded; a different
  // byte breaks it.
  Feed({kExampleEec1[0]});
  EXPECT_EQ(dispatch.FramesDecoded(), 2u);
  Feed({0x01});
  EXPECT_EQ(dispatch.FramesDecoded(), 2u);
}

TEST_F(Stream, RecordSplitOverTwoReadsIsDecodedAtItsLastByte) {
  // The bytes arrive as 7 + 12 + 1. Nothing is decoded, not even partly, until the 20th byte
  // completes the window.
  stream.ReceiveBytes(kExampleEec1.data(), 7);
  EXPECT_EQ(dispatch.FramesDecoded(), 0u);
  stream.ReceiveBytes(kExampleEec1.data() + 7, 12);
  EXPECT_EQ(state.engineSpeedKrpm, 0.0f);
  stream.ReceiveBytes(kExampleEec1.data() + 19, 1);
  EXPECT_EQ(dispatch.FramesDecoded(), 1u);
  EXPECT_EQ(state.engineSpeedKrpm, 2.0f);
}

TEST_F(Stream, RecordAfterGarbageIsFound) {
  for (int i = 0; i < 13; ++i) Feed({uint8_t(0x30 + i)});
  Feed(kExampleEec1);
  EXPECT_EQ(state.engineSpeedKrpm, 2.0f);
}

TEST_F(Stream, SelfTestNeitherCountsNorDecodesFrames) {
  // With selfTest set, a valid record changes neither FramesDecoded, frameSeen nor any decoded
  // field.
  state.selfTest = 1;
  Feed(kExampleEec1);
  EXPECT_EQ(dispatch.FramesDecoded(), 0u);
  EXPECT_EQ(state.frameSeen, 0);
  EXPECT_EQ(state.engineSpeedKrpm, 0.0f);
  // Voltage replies still count during self-test.
  FeedText("AT DV=12.3V\r\nAT DV=12.3V\r\n");
  // Two replies are fed because the first valid voltage reply only primes the count.
  EXPECT_EQ(state.adcVolts, 12.3f);
  state.selfTest = 0;
  Feed(kExampleEec1);
  EXPECT_EQ(state.engineSpeedKrpm, 2.0f);
}

TEST_F(Stream, IdentifierBitsNotPartOfThePfAreNotExamined) {
  GatewayRecord r = kExampleEec1;
  r[6] |= 0x1C;  // byte 6 bits 4..2
  // FixChecksum recomputes the checksum so that the altered record is still detected.
  Feed(testing::FixChecksum(r));
  EXPECT_EQ(state.engineSpeedKrpm, 2.0f);
}

// --- Records become frames ------------------------------------------------

// What the dispatch was handed.
struct FrameLog final : FrameObserver {
  std::vector<CanFrame> frames;
  void OnFrame(const CanFrame& f, uint32_t) override { frames.push_back(f); }
};

TEST_F(Stream, ExampleRecordCarriesItsFrame) {
  FrameLog log;
  dispatch.Subscribe(&log);
  GatewayRecord r = kExampleEec1;
  r[6] |= 0x1C;  // byte 6 bits 4..2 carry no identifier bits
  Feed(testing::FixChecksum(r));
  ASSERT_EQ(log.frames.size(), 1u);
  const CanFrame& f = log.frames[0];
  // Priority 3, PF 240, PS 4, SA 0: EEC1 from the engine.
  EXPECT_EQ(f.id, 0x0CF00400u);
  EXPECT_EQ(f.length, 8);
  EXPECT_EQ(f.data, (Data{0xFF, 0xFF, 0xFF, 0x80, 0x3E, 0xFF, 0xFF, 0xFF}));
  EXPECT_EQ(f.timestampUs, 0u) << "a record carries no time stamp";
}

struct RecordCase : NamedRow {
  uint32_t id;
};

// Identifiers that set each field to its extremes, as J1939-21 lays them out.
const RecordCase kRecordIds[] = {
    {"Priority0Pdu2", 0x00FEF100},      {"Priority7Pdu2", 0x1CFEF100},
    {"DataPage", 0x19FEF100},           {"ExtendedDataPage", 0x1AFEF100},
    {"Pdu1ToCluster", 0x1CEC1703},      {"Pdu1FromNull", 0x18EAFFFE},
    {"EveryIdentifierBit", 0x1FFFFFFF}, {"NoIdentifierBit", 0x00000000},
};

class RecordFrames : public ::testing::TestWithParam<RecordCase>, public testing::StreamFixture {};

TEST_P(RecordFrames, EachRecordIsTheFrameItWasMadeOf) {
  FrameLog log;
  // Subscribing at kFromSource logs every frame the records produce, even identifiers such as a
  // data page or a request that the Routing rows show have no effect.
  dispatch.Subscribe(&log, FrameDispatch::Stage::kFromSource);
  const Data data = {1, 2, 3, 4, 5, 6, 7, 8};
  GatewayRecordWriter writer;
  // Three records from one writer are fed back to back, and each one must be found and give the
  // same frame.
  for (int i = 0; i < 3; ++i) Feed(writer.Encode(GetParam().id, data));
  ASSERT_EQ(log.frames.size(), 3u);
  for (const CanFrame& f : log.frames) EXPECT_EQ(f, (CanFrame{GetParam().id, data}));
}

INSTANTIATE_TEST_SUITE_P(Identifier, RecordFrames, ::testing::ValuesIn(kRecordIds), RowName());

// --- Routing by identifier -------------------------------------------------

constexpr uint32_t kEec1 = 61444;
constexpr uint32_t kTrf1 = 65272;
constexpr Data kEec1At2000 = {0xFF, 0xFF, 0xFF, 0x80, 0x3E, 0xFF, 0xFF, 0xFF};
// 0x2C20 in bytes 5 and 6 is raw 11296, and 11296 × 0.03125 − 273 = 80 °C.
constexpr Data kTrf1At80C = {0xFF, 0xFF, 0xFF, 0xFF, 0x20, 0x2C, 0xFF, 0xFF};

struct RouteCase : NamedRow {
  uint32_t canId;
  Data data;
  const char* changed;  // besides frameSeen
};

// J1939Id takes priority, PGN and source. Sources 0, 254 and 255 count as the engine, 3 as the
// transmission and 11 as the brakes; address 5 reaches no group. EEC1 is decoded only from the
// engine and TRF1 only from the transmission. A data page bit makes another PGN, and nothing
// changes. DM1 byte 0x14 turns on the sending group's red and amber lamps.
const RouteCase kRoutes[] = {
    {"Eec1FromEngine", J1939Id(3, kEec1, 0), kEec1At2000, "engineSpeedKrpm"},
    {"Eec1From254", J1939Id(3, kEec1, 254), kEec1At2000, "engineSpeedKrpm"},
    {"Eec1From255", J1939Id(3, kEec1, 255), kEec1At2000, "engineSpeedKrpm"},
    {"PriorityIgnoredZero", J1939Id(0, kEec1, 0), kEec1At2000, "engineSpeedKrpm"},
    {"PriorityIgnoredSeven", J1939Id(7, kEec1, 0), kEec1At2000, "engineSpeedKrpm"},
    {"Eec1FromTransmission", J1939Id(3, kEec1, 3), kEec1At2000, ""},
    {"Eec1FromBrakes", J1939Id(3, kEec1, 11), kEec1At2000, ""},
    {"Eec1FromAddress5", J1939Id(3, kEec1, 5), kEec1At2000, ""},
    {"DataPage1", J1939Id(3, 0x10000 | kEec1, 0), kEec1At2000, ""},
    {"ExtendedDataPage", J1939Id(3, 0x20000 | kEec1, 0), kEec1At2000, ""},
    {"TransmissionFluidsFromTransmission", J1939Id(6, kTrf1, 3), kTrf1At80C, "transOilTempF"},
    {"TransmissionFluidsFromEngine", J1939Id(6, kTrf1, 0), kTrf1At80C, ""},
    {"RequestIgnored", J1939Id(6, Pdu1Pgn(234, 255), 0), Data{0xF4, 0xF0, 0x00}, ""},
    {"Dm1FromEngine", J1939Id(6, 65226, 0), Data{0x14}, "engineRedLamp engineAmberLamp"},
    {"Dm1From254", J1939Id(6, 65226, 254), Data{0x14}, "engineRedLamp engineAmberLamp"},
    {"Dm1From255", J1939Id(6, 65226, 255), Data{0x14}, "engineRedLamp engineAmberLamp"},
    {"Dm1FromTransmission", J1939Id(6, 65226, 3), Data{0x14}, "transRedLamp transAmberLamp"},
    {"Dm1FromBrakes", J1939Id(6, 65226, 11), Data{0x14}, "brakeRedLamp brakeAmberLamp"},
    {"Dm1FromAddress5", J1939Id(6, 65226, 5), Data{0x14}, ""},
};

class Routing : public ::testing::TestWithParam<RouteCase>, public testing::StreamFixture {};

TEST_P(Routing, ChangesOnlyWhatTheRouteReaches) {
  const RouteCase& c = GetParam();
  const VehicleState before = state;
  FeedFrame(c.canId, c.data);
  EXPECT_EQ(state.frameSeen, 1);
  // Any frame sets frameSeen, so it goes into the baseline and only the fields reached by the
  // route are listed.
  VehicleState seen = before;
  seen.frameSeen = 1;
  EXPECT_EQ(testing::ChangedFields(seen, state), c.changed);
}

INSTANTIATE_TEST_SUITE_P(Identifier, Routing, ::testing::ValuesIn(kRoutes), RowName());

struct TransportCase : NamedRow {
  uint8_t source;
  uint8_t destination;
  const char* changed;
};

// A BAM announcing a two-packet DM1, then packet 1 with both lamps on.
const TransportCase kTransports[] = {
    {"TransmissionToGlobal", 3, 255, "transRedLamp transAmberLamp"},
    {"TransmissionToCluster", 3, 23, "transRedLamp transAmberLamp"},
    {"TransmissionToEngine", 3, 0, ""},
    {"TransmissionToAddress5", 3, 5, ""},
    {"EngineToGlobal", 0, 255, "engineRedLamp engineAmberLamp"},
    {"EngineToEngine", 0, 0, ""},
    {"BrakesToCluster", 11, 23, "brakeRedLamp brakeAmberLamp"},
    {"From254Ignored", 254, 255, ""},
    {"From255Ignored", 255, 255, ""},
    {"FromAddress5Ignored", 5, 255, ""},
};

class TransportRouting : public ::testing::TestWithParam<TransportCase>,
                         public testing::StreamFixture {};

TEST_P(TransportRouting, BamThenFirstPacket) {
  const TransportCase& c = GetParam();
  // The BAM (PF 236, control byte 32) announces 14 bytes in 2 packets of PGN 0xFECA, which is DM1.
  // Packet 1 (PF 235) carries lamp byte 0x14. The rows take transport only from sources 0, 3 and
  // 11, unlike single-frame DM1, which also takes 254 and 255. It must also be sent to the global
  // address or to the cluster at 23.
  FeedFrame(J1939Id(7, Pdu1Pgn(236, c.destination), c.source),
            Data{32, 14, 0, 2, 0xFF, 0xCA, 0xFE, 0x00});
  FeedFrame(J1939Id(7, Pdu1Pgn(235, c.destination), c.source),
            Data{1, 0x14, 0xFF, 0x00, 0x01, 0x02, 0x03, 0x04});
  VehicleState seen;
  seen.frameSeen = 1;
  EXPECT_EQ(testing::ChangedFields(seen, state), c.changed);
}

INSTANTIATE_TEST_SUITE_P(Pdu1, TransportRouting, ::testing::ValuesIn(kTransports), RowName());

TEST_F(Stream, TransportDataFrom254DoesNotReachTheEngineTracker) {
  FeedFrame(J1939Id(7, Pdu1Pgn(236, 255), 0), Data{32, 14, 0, 2, 0xFF, 0xCA, 0xFE, 0x00});
  // The BAM came from the engine, so a data packet from 254 is not joined to it.
  FeedFrame(J1939Id(7, Pdu1Pgn(235, 255), 254), Data{1, 0x14, 0xFF, 0, 0, 0, 0, 0});
  EXPECT_EQ(state.engineRedLamp, 0);
  FeedFrame(J1939Id(7, Pdu1Pgn(235, 255), 0), Data{1, 0x14, 0xFF, 0, 0, 0, 0, 0});
  // The lamps already apply from packet 1, before the second announced packet arrives.
  EXPECT_EQ(state.engineRedLamp, 1);
  FeedFrame(J1939Id(7, Pdu1Pgn(235, 255), 0), Data{2, 0x00, 0xFF, 0, 0, 0, 0, 0});
  // Packet 2, the last of the two announced, ends the transfer, and the engine tracker's pgn reads
  // 0 again.
  EXPECT_EQ(dispatch.LampTracker(SourceGroup::engine).pgn, 0);
}

// --- Reply line ------------------------------------------------------------

struct LineCase : NamedRow {
  const char* text;
  int count;  // collected bytes afterwards
};

// A CR LF ends the line only when the line holds more than four bytes including it: "OK" CR LF (4
// bytes) stays, while a second CR LF at 6 bytes empties it. "AT" plus a space, in any case,
// restarts the line with those three bytes, even when the line is full. CR and LF must be
// adjacent.
const LineCase kLines[] = {
    {"Collects", "AT DV", 5},
    {"KeepsTheLast30Bytes", "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx", 30},
    {"ShortLineEndIsNoLineEnd", "OK\r\n", 4},
    {"LineEndAfterFiveBytes", "OK\r\n\r\n", 0},
    {"OtherReplyEmptiesTheLine", "AT EH\r\n", 0},
    {"AtSpaceAtTheStartStays", "AT ", 3},
    {"AtSpaceRestarts", "xyzAT ", 3},
    {"LowerCaseAtSpaceRestarts", "xyzat ", 3},
    {"MixedCaseAtSpaceRestarts", "OK\r\naT ", 3},
    {"AtWithoutSpaceDoesNotRestart", "xyzAT", 5},
    {"RestartWhenFull", "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxAT D", 4},
    {"LoneLfIsNoLineEnd", "xxxxxx\n", 7},
    {"CrLfSplitByAByteIsNoLineEnd", "xxxxxx\rx\n", 9},
};

class ReplyLineCollect : public ::testing::TestWithParam<LineCase>,
                         public testing::StreamFixture {};

TEST_P(ReplyLineCollect, Count) {
  FeedText(GetParam().text);
  EXPECT_EQ(stream.ReplyLineCount(), GetParam().count);
}

INSTANTIATE_TEST_SUITE_P(ReplyLine, ReplyLineCollect, ::testing::ValuesIn(kLines), RowName());

TEST_F(Stream, FirstVoltageReplyIsCountedSecondSetsTheValue) {
  // Preset to 5.0 to show that the first valid reply leaves the value alone and only sets
  // adcReplySeen and adcReplyCount to 1.
  state.adcVolts = 5.0f;
  FeedText("AT DV=12.3V\r\n");
  EXPECT_EQ(state.adcReplySeen, 1);
  EXPECT_EQ(state.adcReplyCount, 1);
  EXPECT_EQ(state.adcVolts, 5.0f);
  FeedText("AT DV=12.3V\r\n");
  EXPECT_EQ(double(state.adcVolts), 12.300000190734863);
  EXPECT_EQ(state.adcReplyCount, 2);
  FeedText("AT DV=13.5V\r\n");
  EXPECT_EQ(state.adcVolts, 13.5f);
  // The count stays at 2 once the value has been set, while later replies keep updating adcVolts.
  EXPECT_EQ(state.adcReplyCount, 2);
}

TEST_F(Stream, VoltageReplyAfterFrameBytesFilledTheLine) {
  for (uint8_t seq = 0; seq < 3; ++seq) {
    Feed(EncodeGatewayRecord(J1939Id(3, kEec1, 0), kEec1At2000, seq));
  }
  // The three records' 60 bytes also pass into the reply line and fill it. The "AT" and space of
  // the first reply restart the line, so both replies parse and the second sets 12.6.
  FeedText("AT DV=12.3V\r\nAT DV=12.6V\r\n");
  EXPECT_EQ(state.adcVolts, 12.6f);
  EXPECT_EQ(state.engineSpeedKrpm, 2.0f);
}

TEST_F(Stream, OtherReplyLinesLeaveTheVoltageAlone) {
  state.adcVolts = 5.0f;
  FeedText("AT EH\r\nOK\r\nAT RV\r\n");
  EXPECT_EQ(state.adcVolts, 5.0f);
  EXPECT_EQ(state.adcReplyCount, 0);
  EXPECT_EQ(state.adcReplySeen, 0);
}

TEST_F(Stream, LongLineWithoutRestartIsDroppedAtItsEnd) {
  // "DV\r\n" is too short to end a line, so the next line end drops both.
  state.adcReplyCount = 1;
  FeedText("DV\r\n=12.3V\r\n");
  // The count was primed at 1, so adcReplySeen staying 0 shows that no reply was accepted.
  EXPECT_EQ(state.adcReplySeen, 0);
  EXPECT_EQ(stream.ReplyLineCount(), 0);
}

struct VoltsCase : NamedRow {
  const char* text;
  bool valid;
  double volts;  // adcVolts when valid, compared exactly
};

// The count is primed (1) and adcVolts reads 99: a valid reply sets the
// value, counts and is seen; any other line changes none of the three.
const VoltsCase kVolts[] = {
    {"Decimal", "AT DV=12.3V\r\n", true, 12.300000190734863},
    {"LowerCase", "at dv=12.3v\r\n", true, 12.300000190734863},
    {"NoPoint", "AT DV=7V\r\n", true, 7.0},
    {"NoIntegerPart", "AT DV=.5V\r\n", true, 0.5},
    {"TrailingPoint", "AT DV=13.V\r\n", true, 13.0},
    {"LeadingZeros", "AT DV=0012.50V\r\n", true, 12.5},
    {"FiveFractionDigits", "AT DV=12.34567V\r\n", true, double(12.34567f)},
    {"SixteenFractionDigits", "AT DV=1.0000000000000001V\r\n", true, 1.0},
    {"TwentyIntegerDigits", "AT DV=99999999999999999999V\r\n", true,
     double(99999999999999999999.0f)},
    {"TextAfterVIgnored", "AT DV=12.3VOLT\r\n", true, 12.300000190734863},
    {"Exactly30Bytes", "AT DV=1.0000000000000000000V\r\n", true, 1.0},
    {"LongerThan30LosesItsStart", "AT DV=1.00000000000000000000V\r\n", false, 0},
    {"LetterAmongDigits", "AT DV=1X.5V\r\n", false, 0},
    {"NoV", "AT DV=12.3\r\n", false, 0},
    {"NoDigits", "AT DV=V\r\n", false, 0},
    {"OnlyAPoint", "AT DV=.V\r\n", false, 0},
    {"TwoPoints", "AT DV=1.2.3V\r\n", false, 0},
    {"Sign", "AT DV=-1V\r\n", false, 0},
    {"Space", "AT DV= 12V\r\n", false, 0},
    {"Comma", "AT DV=12,3V\r\n", false, 0},
    {"OtherCommand", "AT DX=12.3V\r\n", false, 0},
};

class VoltageReply : public ::testing::TestWithParam<VoltsCase>, public testing::StreamFixture {};

TEST_P(VoltageReply, Parse) {
  const VoltsCase& c = GetParam();
  // The Exactly30Bytes line, CR LF included, just fits in 30 bytes; one more digit pushes the
  // leading A out and the "AT DV=" prefix is lost. A valid value is digits with at most one point
  // and at least one digit, followed by V; text after the V is ignored.
  state.adcReplyCount = 1;
  state.adcVolts = 99;
  FeedText(c.text);
  // Every row's line is long enough to end, so the line is empty afterwards whether or not the
  // reply was valid.
  EXPECT_EQ(stream.ReplyLineCount(), 0);
  if (c.valid) {
    EXPECT_EQ(double(state.adcVolts), c.volts);
    EXPECT_EQ(state.adcReplyCount, 2);
    EXPECT_EQ(state.adcReplySeen, 1);
  } else {
    EXPECT_EQ(state.adcVolts, 99.0f);
    EXPECT_EQ(state.adcReplyCount, 1);
    EXPECT_EQ(state.adcReplySeen, 0);
  }
}

INSTANTIATE_TEST_SUITE_P(ReplyLine, VoltageReply, ::testing::ValuesIn(kVolts), RowName());

TEST_F(Stream, InvalidReplyDoesNotPrimeTheCount) {
  // An invalid reply leaves adcReplyCount at 0, so of the next two valid replies the first only
  // primes the count and the second sets the value.
  FeedText("AT DV=1X.5V\r\n");
  EXPECT_EQ(state.adcReplyCount, 0);
  FeedText("AT DV=12.3V\r\nAT DV=12.6V\r\n");
  EXPECT_EQ(state.adcVolts, 12.6f);
}

}  // namespace
}  // namespace dashvell
