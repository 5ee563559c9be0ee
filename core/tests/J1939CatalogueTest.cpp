// The J1939 catalogue against the standard: every number below is written
// out from SAE J1939-21, -71 and -73, not taken from the catalogue.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <iterator>
#include <string>

#include "core/j1939/Diagnostics.h"
#include "core/j1939/Identifier.h"
#include "core/j1939/Transport.h"
#include "tests/support/NamedRows.h"

namespace dashvell::j1939 {
namespace {

using dashvell::PrintTo;  // names the rows in gtest's printouts
using Data = std::array<uint8_t, 8>;

// One row per parameter group: the pointer into the catalogue, and the standard's PGN, acronym and
// default priority for it.
struct GroupCase : NamedRow {
  const ParameterGroup* group;
  uint32_t pgn;
  const char* acronym;
  uint8_t priority;
};

const GroupCase kGroups[] = {
    {"Eec2", &kEec2, 61443, "EEC2", 3},
    {"Eec1", &kEec1, 61444, "EEC1", 3},
    {"Vd", &kVd, 65248, "VD", 6},
    {"Hours", &kHours, 65253, "HOURS", 6},
    {"Et1", &kEt1, 65262, "ET1", 6},
    {"EflP1", &kEflP1, 65263, "EFL/P1", 6},
    {"Ccvs", &kCcvs, 65265, "CCVS", 6},
    {"Lfe", &kLfe, 65266, "LFE", 6},
    {"Ic1", &kIc1, 65270, "IC1", 6},
    {"Vep1", &kVep1, 65271, "VEP1", 6},
    {"Trf1", &kTrf1, 65272, "TRF1", 6},
    {"Dd", &kDd, 65276, "DD", 6},
    {"Oi", &kOi, 65279, "OI", 6},
    {"Dm1", &kDm1, 65226, "DM1", 6},
    {"Request", &kRequest, 59904, "RQST", 6},
    {"TpCm", &kTpCm, 60416, "TP.CM", 7},
    {"TpDt", &kTpDt, 60160, "TP.DT", 7},
    {"Ebc1", &kEbc1, 61441, "EBC1", 6},
    {"Etc1", &kEtc1, 61442, "ETC1", 3},
    {"Tco1", &kTco1, 65132, "TCO1", 3},
};

class Group : public ::testing::TestWithParam<GroupCase> {};

TEST_P(Group, PgnAcronymPriorityAndListed) {
  const GroupCase& c = GetParam();
  EXPECT_EQ(c.group->pgn, c.pgn);
  EXPECT_STREQ(c.group->acronym, c.acronym);
  EXPECT_EQ(c.group->priority, c.priority);
  // Counting the pointer in kParameterGroups checks that the group is listed exactly once, not
  // only declared.
  EXPECT_EQ(std::count(std::begin(kParameterGroups), std::end(kParameterGroups), c.group), 1);
}

INSTANTIATE_TEST_SUITE_P(J1939, Group, ::testing::ValuesIn(kGroups), RowName());

// Compares every ordered pair of listed groups, skipping a group against itself by pointer, so
// each PGN must belong to one group only.
TEST(Group, EveryListedGroupHasItsOwnPgn) {
  for (const ParameterGroup* a : kParameterGroups) {
    for (const ParameterGroup* b : kParameterGroups) {
      if (a == b) continue;
      EXPECT_NE(a->pgn, b->pgn) << a->acronym << " and " << b->acronym;
    }
  }
}

// firstByte counts from 1 and width is in bytes. The physical value is raw times resolution plus
// offset, so EngineSpeed's raw 12000 at 0.125 is 1500 rpm, and a coolant raw of 125 with offset
// -40 is 85 degC.
struct ParameterCase : NamedRow {
  const Parameter* parameter;
  uint32_t spn;
  uint32_t pgn;
  int firstByte;
  int width;
  double resolution;
  double offset;
  const char* unit;
};

const ParameterCase kParameters[] = {
    {"AcceleratorPedalPosition1", &kAcceleratorPedalPosition1, 91, 61443, 2, 1, 0.4, 0, "%"},
    {"EnginePercentLoad", &kEnginePercentLoad, 92, 61443, 3, 1, 1, 0, "%"},
    {"DriversDemandTorque", &kDriversDemandTorque, 512, 61444, 2, 1, 1, -125, "%"},
    {"ActualEngineTorque", &kActualEngineTorque, 513, 61444, 3, 1, 1, -125, "%"},
    {"EngineSpeed", &kEngineSpeed, 190, 61444, 4, 2, 0.125, 0, "rpm"},
    {"EngineControllingAddress", &kEngineControllingAddress, 1483, 61444, 6, 1, 1, 0, "address"},
    {"TripDistance", &kTripDistance, 244, 65248, 1, 4, 0.125, 0, "km"},
    {"TotalVehicleDistance", &kTotalVehicleDistance, 245, 65248, 5, 4, 0.125, 0, "km"},
    {"EngineTotalHours", &kEngineTotalHours, 247, 65253, 1, 4, 0.05, 0, "h"},
    {"EngineCoolantTemperature", &kEngineCoolantTemperature, 110, 65262, 1, 1, 1, -40, "degC"},
    {"EngineOilPressure", &kEngineOilPressure, 100, 65263, 4, 1, 4, 0, "kPa"},
    {"WheelBasedVehicleSpeed", &kWheelBasedVehicleSpeed, 84, 65265, 2, 2, 0.00390625, 0, "km/h"},
    {"EngineFuelRate", &kEngineFuelRate, 183, 65266, 1, 2, 0.05, 0, "L/h"},
    {"InstantaneousFuelEconomy", &kInstantaneousFuelEconomy, 184, 65266, 3, 2, 0.001953125, 0,
     "km/L"},
    {"BoostPressure", &kBoostPressure, 102, 65270, 2, 1, 2, 0, "kPa"},
    {"IntakeManifold1Temperature", &kIntakeManifold1Temperature, 105, 65270, 3, 1, 1, -40, "degC"},
    {"BatteryPotential", &kBatteryPotential, 168, 65271, 5, 2, 0.05, 0, "V"},
    {"KeyswitchBatteryPotential", &kKeyswitchBatteryPotential, 158, 65271, 7, 2, 0.05, 0, "V"},
    {"TransmissionOilTemperature", &kTransOilTemperature, 177, 65272, 5, 2, 0.03125, -273, "degC"},
    {"FuelLevel1", &kFuelLevel1, 96, 65276, 2, 1, 0.4, 0, "%"},
};

class Spn : public ::testing::TestWithParam<ParameterCase> {};

TEST_P(Spn, GroupPositionResolutionOffset) {
  const ParameterCase& c = GetParam();
  const Parameter& p = *c.parameter;
  EXPECT_EQ(p.spn, c.spn);
  EXPECT_EQ(p.pgn, c.pgn);
  EXPECT_EQ(p.at.firstByte, c.firstByte);
  EXPECT_EQ(p.at.width, c.width);
  EXPECT_EQ(p.resolution, c.resolution);
  EXPECT_EQ(p.offset, c.offset);
  EXPECT_STREQ(p.unit, c.unit);
}

INSTANTIATE_TEST_SUITE_P(J1939, Spn, ::testing::ValuesIn(kParameters), RowName());

// byte counts from 1, as firstByte does, and the two bits are given by their J1939 numbers.
struct StatusCase : NamedRow {
  const StatusField* field;
  uint32_t spn;
  uint32_t pgn;
  int byte;
  int highBit, lowBit;  // J1939 numbering, 8 the most significant
};

const StatusCase kStatuses[] = {
    {"CruiseControlActive", &kCruiseControlActive, 595, 65265, 4, 2, 1},
    {"WaterInFuelIndicator", &kWaterInFuelIndicator, 97, 65279, 1, 2, 1},
    {"MalfunctionIndicatorLamp", &kMalfunctionIndicatorLamp, 1213, 65226, 1, 8, 7},
    {"RedStopLamp", &kRedStopLamp, 623, 65226, 1, 6, 5},
    {"AmberWarningLamp", &kAmberWarningLamp, 624, 65226, 1, 4, 3},
    {"ProtectLamp", &kProtectLamp, 987, 65226, 1, 2, 1},
};

class TwoBitField : public ::testing::TestWithParam<StatusCase> {};

TEST_P(TwoBitField, SpnGroupAndBits) {
  const StatusCase& c = GetParam();
  const StatusField& f = *c.field;
  EXPECT_EQ(f.spn, c.spn);
  EXPECT_EQ(f.pgn, c.pgn);
  EXPECT_EQ(f.byte, c.byte);
  // Bit n is 1 << (n - 1): the state 01 sets exactly the low bit of the two.
  const uint8_t on = uint8_t(1u << (c.lowBit - 1));
  // Starting from a zero byte, the written state shows alone: RedStopLamp, whose low bit is 5,
  // gives 0x10.
  Data d{};
  PutStatus(d, f, 1);
  EXPECT_EQ(d[c.byte - 1], on);
  // StatusOf reads the two bits back out of the byte, shifted down to a value from 0 to 3.
  EXPECT_EQ(StatusOf(d[c.byte - 1], f), 1u);
  // The state 11 fills both bits and nothing else.
  PutStatus(d, f, 3);
  // For RedStopLamp this is 0x10 | 0x20 = 0x30.
  EXPECT_EQ(d[c.byte - 1], uint8_t(on | (1u << (c.highBit - 1))));
}

INSTANTIATE_TEST_SUITE_P(J1939, TwoBitField, ::testing::ValuesIn(kStatuses), RowName());

// Cruise control sits in byte 4, bits 2-1, so in d[3]. From the all-ones not-available byte,
// writing 0 clears just those bits to 0xFC and writing 1 gives 0xFD, while the other six bits stay
// set.
TEST(TwoBitField, WritingOneLeavesTheOtherBitsOfItsByte) {
  Data d = NotAvailableData();
  PutStatus(d, kCruiseControlActive, 0);
  EXPECT_EQ(d[3], 0xFC);
  PutStatus(d, kCruiseControlActive, 1);
  EXPECT_EQ(d[3], 0xFD);
}

// A red stop lamp in state 01 is 0x10 and an amber warning lamp is 0x04, matching the two-bit rows
// above; the byte's other fields stay zero.
struct LampByteCase : NamedRow {
  bool red, amber;
  uint8_t byte;
};

const LampByteCase kLampBytes[] = {
    {"NoLamp", false, false, 0x00},
    {"RedStop", true, false, 0x10},
    {"AmberWarning", false, true, 0x04},
    {"Both", true, true, 0x14},
};

class Dm1LampStatus : public ::testing::TestWithParam<LampByteCase> {};

TEST_P(Dm1LampStatus, Byte) {
  EXPECT_EQ(LampStatusByte(GetParam().red, GetParam().amber), GetParam().byte);
}

INSTANTIATE_TEST_SUITE_P(J1939, Dm1LampStatus, ::testing::ValuesIn(kLampBytes), RowName());

struct RawCase : NamedRow {
  const Parameter* parameter;
  double metric;
  uint32_t raw;
};

const RawCase kRaws[] = {
    {"EngineSpeed1500Rpm", &kEngineSpeed, 1500, 12000},
    {"NearestStepBelow", &kEngineSpeed, 1500.06, 12000},
    {"NearestStepAbove", &kEngineSpeed, 1500.07, 12001},
    {"CoolantOffset", &kEngineCoolantTemperature, 85, 125},
    {"BelowTheOffsetIsRawZero", &kEngineCoolantTemperature, -60, 0},
    {"OneByteHeldAt250", &kFuelLevel1, 200, 250},
    {"TwoBytesHeldAt64255", &kEngineSpeed, 9000, 64255},
    {"FourBytesHeldAt4211081215", &kTotalVehicleDistance, 1e12, 4211081215u},
    {"TransmissionOil80C", &kTransOilTemperature, 80, 11296},
    {"SpeedInSteps", &kWheelBasedVehicleSpeed, 100, 25600},
};

class RawFromMetric : public ::testing::TestWithParam<RawCase> {};

TEST_P(RawFromMetric, RoundedAndHeldUsable) {
  EXPECT_EQ(RawFor(*GetParam().parameter, GetParam().metric), GetParam().raw);
}

INSTANTIATE_TEST_SUITE_P(J1939, RawFromMetric, ::testing::ValuesIn(kRaws), RowName());

TEST(DataOf, PlacesEachValueLittleEndianOverTheOtherBytes) {
  // The base bytes come second, and only the named parameters' bytes are overwritten. 1500 rpm is
  // raw 12000 = 0x2EE0, written E0 2E into bytes 4-5, and 0 % torque is raw 125 = 0x7D in byte 3.
  const Data d = DataOf({{kEngineSpeed, 1500}, {kActualEngineTorque, 0}},
                        {0xF0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xF0, 0xFF});
  EXPECT_EQ(d, (Data{0xF0, 0xFF, 0x7D, 0xE0, 0x2E, 0xFF, 0xF0, 0xFF}));
  EXPECT_EQ(RawOf(d, kEngineSpeed.at), 12000u);
}

// The not-available value is the all-ones pattern for the field's width in bytes.
TEST(NotAvailable, EveryBitSet) {
  EXPECT_EQ(NotAvailableRaw(1), 0xFFu);
  EXPECT_EQ(NotAvailableRaw(2), 0xFFFFu);
  EXPECT_EQ(NotAvailableRaw(4), 0xFFFFFFFFu);
}

TEST(Transport, BamAnnouncementOfADm1) {
  // 14 bytes in 2 packets of PGN 65226 (0x00FECA).
  EXPECT_EQ(BamAnnouncement(14, 2, kDm1.pgn), (Data{32, 14, 0, 2, 0xFF, 0xCA, 0xFE, 0x00}));
  // 300 = 0x012C goes as 2C 01. At seven data bytes after each sequence number, 43 packets hold
  // 300 bytes, as 2 hold 14.
  EXPECT_EQ(BamAnnouncement(300, 43, kDm1.pgn), (Data{32, 0x2C, 0x01, 43, 0xFF, 0xCA, 0xFE, 0x00}));
}

TEST(Transport, RequestDataIsThePgnInThreeBytes) {
  // PGN 65253 (0x00FEE5), least significant byte first, as J1939-21 sends it.
  EXPECT_EQ(RequestData(kHours), (std::array<uint8_t, 3>{0xE5, 0xFE, 0x00}));
  EXPECT_EQ(RequestData(kDm1), (std::array<uint8_t, 3>{0xCA, 0xFE, 0x00}));
}

TEST(Transport, PduFormats) {
  // The PDU format is the PGN's second byte: 59904 = 0xEA00, 60160 = 0xEB00 and 60416 = 0xEC00.
  // Below 240 a group is PDU1 and addressed to one destination.
  EXPECT_EQ(PduFormat(kRequest), 234);
  EXPECT_EQ(PduFormat(kTpDt), 235);
  EXPECT_EQ(PduFormat(kTpCm), 236);
  EXPECT_EQ(kFirstPdu2Format, 240);
}

struct IdCase : NamedRow {
  const ParameterGroup* group;
  uint8_t source;
  uint8_t destination;
  uint32_t id;  // as candump prints it
};

// An identifier is the priority shifted to bits 28-26, then the PGN, then the source in the low
// byte: EEC1 at priority 3 from address 0 is 0x0C000000 | 0xF00400. A PDU2 group such as CCVS
// keeps its PGN's low byte, 0xF1, whatever destination is passed. TP.DT, a PDU1 group, takes the
// cluster's 23 = 0x17 in that byte instead.
const IdCase kIds[] = {
    {"Eec1FromEngine", &kEec1, kEngineAddress, kGlobalAddress, 0x0CF00400},
    {"Dm1FromBrakes", &kDm1, kBrakesAddress, kGlobalAddress, 0x18FECA0B},
    {"Trf1FromTransmission", &kTrf1, kTransmissionAddress, kGlobalAddress, 0x18FEF803},
    {"Pdu2IgnoresTheDestination", &kCcvs, kEngineAddress, kInstrumentClusterAddress, 0x18FEF100},
    {"BamToEveryone", &kTpCm, kTransmissionAddress, kGlobalAddress, 0x1CECFF03},
    {"PacketToTheCluster", &kTpDt, kTransmissionAddress, kInstrumentClusterAddress, 0x1CEB1703},
    {"RequestToTheEngine", &kRequest, kNullAddress, kEngineAddress, 0x18EA00FE},
    {"RequestFromTheServiceTool", &kRequest, kServiceToolAddress, kEngineAddress, 0x18EA00F9},
};

class Identifier : public ::testing::TestWithParam<IdCase> {};

TEST_P(Identifier, DefaultPriorityAndAddresses) {
  const IdCase& c = GetParam();
  EXPECT_EQ(IdentifierOf(*c.group, c.source, c.destination), c.id);
}

INSTANTIATE_TEST_SUITE_P(J1939, Identifier, ::testing::ValuesIn(kIds), RowName());

// These are the addresses the rows above build identifiers from; 254 is the null source of a
// request, and 255 addresses every node.
TEST(Addresses, PreferredAddresses) {
  EXPECT_EQ(kEngineAddress, 0);
  EXPECT_EQ(kTransmissionAddress, 3);
  EXPECT_EQ(kBrakesAddress, 11);
  EXPECT_EQ(kInstrumentClusterAddress, 23);
  EXPECT_EQ(kServiceToolAddress, 249);
  EXPECT_EQ(kNullAddress, 254);
  EXPECT_EQ(kGlobalAddress, 255);
}

}  // namespace
}  // namespace dashvell::j1939

namespace dashvell {
namespace {

// The expected fields of one identifier; for a PDU1 row the PGN leaves PS out.
struct IdentifierCase : NamedRow {
  uint32_t id;
  j1939::IdentifierFields fields;
};

// Identifiers taken apart by hand after J1939-21's layout: priority in bits
// 28-26, EDP 25, DP 24, PF 23-16, PS 15-8, SA 7-0; a PDU1 group's PS is its
// destination and no part of its PGN.
const IdentifierCase kIdentifiers[] = {
    {"Eec1FromEngine", 0x0CF00400, {3, false, false, 0xF0, 0x04, 0x00, 61444}},
    {"Dm1FromTransmission", 0x18FECA03, {6, false, false, 0xFE, 0xCA, 0x03, 65226}},
    {"TpCmToClusterFromBrakes", 0x1CEC170B, {7, false, false, 0xEC, 0x17, 0x0B, 60416}},
    {"RequestToGlobalFromNull", 0x18EAFFFE, {6, false, false, 0xEA, 0xFF, 0xFE, 59904}},
    {"DataPageInThePgn", 0x19FEF100, {6, false, true, 0xFE, 0xF1, 0x00, 0x1FEF1}},
    {"ExtendedDataPageInThePgn", 0x1AEC0000, {6, true, false, 0xEC, 0x00, 0x00, 0x2EC00}},
    {"EveryBit", 0x1FFFFFFF, {7, true, true, 0xFF, 0xFF, 0xFF, 0x3FFFF}},
};

class IdentifierParse : public ::testing::TestWithParam<IdentifierCase> {};

TEST_P(IdentifierParse, FieldsPgnAndDestination) {
  const IdentifierCase& c = GetParam();
  const j1939::IdentifierFields f = j1939::ParseIdentifier(c.id);
  EXPECT_EQ(f.priority, c.fields.priority);
  EXPECT_EQ(f.edp, c.fields.edp);
  EXPECT_EQ(f.dp, c.fields.dp);
  EXPECT_EQ(f.pf, c.fields.pf);
  EXPECT_EQ(f.ps, c.fields.ps);
  EXPECT_EQ(f.sa, c.fields.sa);
  EXPECT_EQ(f.pgn, c.fields.pgn);
  // Destination is PS only for PDU formats below 240; a PDU2 identifier is expected to report the
  // global address 255.
  EXPECT_EQ(f.Destination(), f.pf < 240 ? c.fields.ps : 255);
  // Rebuilding the identifier needs PS put back into a PDU1 PGN. For example, 0x1CEC170B parses to
  // priority 7, PGN 60416, PS 0x17 and SA 0x0B, and 60416 | 0x17 with those rebuilds it.
  EXPECT_EQ(J1939Id(f.priority, f.Pdu1() ? f.pgn | f.ps : f.pgn, f.sa), c.id) << "and back";
}

INSTANTIATE_TEST_SUITE_P(J1939, IdentifierParse, ::testing::ValuesIn(kIdentifiers), RowName());

}  // namespace
}  // namespace dashvell
