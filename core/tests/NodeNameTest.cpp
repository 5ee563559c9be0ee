// The J1939-81 NAME packed into the address claimed message's eight bytes.
// Expected bytes worked out by hand from the field layout, least significant
// bit first: identity number 21 bits, manufacturer code 11, ECU instance 3,
// function instance 5, function 8, reserved 1, vehicle system 7, vehicle
// system instance 4, industry group 3, arbitrary address capable 1.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "core/DashboardName.h"
#include "core/j1939/NodeName.h"
#include "tests/support/NamedRows.h"

namespace dashvell::j1939 {
namespace {

using dashvell::PrintTo;

struct NameCase : NamedRow {
  NodeName node;
  std::array<uint8_t, 8> bytes;
};

const NameCase kNames[] = {
    // Identity 0x12345: bytes 1 to 3 hold 45 23 01; function 129 is byte 6;
    // arbitrary address capable is the top bit of byte 8.
    {"TheDashboard", DashboardName(0x12345), {0x45, 0x23, 0x01, 0x00, 0x00, 0x81, 0x00, 0x80}},
    // Identity 0x1FFFFF and manufacturer 0x7FF fill bytes 1 to 4; byte 5 is
    // function instance 3 << 3 | ECU instance 5; byte 7 is vehicle system
    // 0x7F << 1 above the reserved bit; byte 8 is instance 0xA | group 2 << 4
    // | 0x80.
    {"EveryFieldInItsBits",
     {true, 2, 0xA, 0x7F, 0x81, 3, 5, 0x7FF, 0x1FFFFF},
     {0xFF, 0xFF, 0xFF, 0xFF, 0x1D, 0x81, 0xFE, 0xAA}},
    // Manufacturer code 0x123 from bit 21 (counted from 0), which is bit 5
    // of byte 3: 0x123 << 5 = 0x2460 over bytes 3 and 4; function 0 (engine),
    // no arbitrary address.
    {"AnEngineWithAFixedAddress",
     {false, 0, 0, 0, 0, 0, 0, 0x123, 0x10},
     {0x10, 0x00, 0x60, 0x24, 0x00, 0x00, 0x00, 0x00}},
    // Values too wide for their fields are cut, not spilled into the next.
    {"FieldsCutToTheirWidth",
     {false, 0xFF, 0, 0, 0, 0, 0xFF, 0, 0xFFFFFFFF},
     {0xFF, 0xFF, 0x1F, 0x00, 0x07, 0x00, 0x00, 0x70}},
};

class NameBytes : public ::testing::TestWithParam<NameCase> {};

TEST_P(NameBytes, PackedLeastSignificantByteFirst) {
  const NameCase& c = GetParam();
  EXPECT_EQ(NameData(c.node.Value()), c.bytes);
  EXPECT_EQ(NameIn(c.bytes), c.node.Value());
}

INSTANTIATE_TEST_SUITE_P(J1939, NameBytes, ::testing::ValuesIn(kNames), RowName());

TEST(DashboardName, YieldsToAControllerWithAFixedAddress) {
  // Lower wins; the top bit alone puts every arbitrary-address-capable NAME
  // above every fixed one.
  const NodeName engine{false, 0, 0, 0, 0, 0, 0, 0x123, 0x10};
  EXPECT_GT(DashboardName(0).Value(), engine.Value());
  EXPECT_EQ(FieldOf(DashboardName(7).Value(), kIdentityNumber), 7u);
}

}  // namespace
}  // namespace dashvell::j1939
