// The catalogue's names against the standard's wording, written out here
// from SAE J1939 (preferred addresses), J1939-71 (SPN names) and J1939-73
// (failure modes), and the shape of the tables the lookups rely on.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "core/j1939/Diagnostics.h"
#include "core/j1939/Names.h"
#include "tests/support/NamedRows.h"

namespace dashvell::j1939 {
namespace {

using dashvell::PrintTo;

// The lookup is a function pointer, so one table covers controllers, SPNs and failure modes, each
// adapted below to take a uint32_t number.
struct NameCase : NamedRow {
  std::string (*lookup)(uint32_t);
  uint32_t number;
  const char* reads;
};

// Narrows the number to the 8-bit source address ControllerName takes; the rows only use numbers
// up to 200.
std::string Controller(uint32_t sa) {
  return ControllerName(uint8_t(sa));
}
std::string Spn(uint32_t spn) {
  return SpnName(spn);
}
std::string Fmi(uint32_t fmi) {
  return FailureModeText(fmi);
}

// Numbers without a name are expected to fall back to "Source n" and "SPN n", while a failure mode
// past the last text, 32, reads as an empty string.
const NameCase kNames[] = {
    {"Engine1", Controller, 0, "Engine #1"},
    {"Engine2", Controller, 1, "Engine #2"},
    {"Transmission1", Controller, 3, "Transmission #1"},
    {"Brakes", Controller, 11, "Brakes - System Controller"},
    {"RetarderEngine", Controller, 15, "Retarder - Engine"},
    {"RetarderDriveline", Controller, 16, "Retarder - Driveline"},
    {"CruiseControl", Controller, 17, "Cruise Control"},
    {"InstrumentCluster", Controller, 23, "Instrument Cluster #1"},
    {"BodyController", Controller, 33, "Body Controller"},
    {"CabController", Controller, 49, "Cab Controller - Primary"},
    {"ExhaustEmission", Controller, 61, "Exhaust Emission Controller"},
    {"ParticulateFilter", Controller, 85, "Diesel Particulate Filter Controller"},
    {"UnnamedSource", Controller, 200, "Source 200"},
    {"SpnEngineSpeed", Spn, 190, "Engine Speed"},
    {"SpnCoolantTemperature", Spn, 110, "Engine Coolant Temperature"},
    {"SpnOilPressure", Spn, 100, "Engine Oil Pressure"},
    {"SpnVehicleSpeed", Spn, 84, "Wheel-Based Vehicle Speed"},
    {"SpnTransmissionOilTemperature", Spn, 177, "Transmission Oil Temperature"},
    {"SpnSootLoad", Spn, 3719, "Aftertreatment 1 Diesel Particulate Filter Soot Load Percent"},
    {"SpnDefTankLevel", Spn, 1761, "Aftertreatment 1 Diesel Exhaust Fluid Tank Level"},
    {"SpnOutletNox", Spn, 3226, "Aftertreatment 1 Outlet NOx"},
    {"SpnWheelSensor", Spn, 789, "Wheel Sensor ABS Axle 1 Left"},
    {"SpnUnnamed", Spn, 9999, "SPN 9999"},
    {"Fmi0", Fmi, 0, "Data valid but above normal operational range - most severe level"},
    {"Fmi1", Fmi, 1, "Data valid but below normal operational range - most severe level"},
    {"Fmi2", Fmi, 2, "Data erratic, intermittent or incorrect"},
    {"Fmi5", Fmi, 5, "Current below normal or open circuit"},
    {"Fmi16", Fmi, 16, "Data valid but above normal operating range - moderately severe level"},
    {"Fmi31", Fmi, 31, "Condition exists"},
    {"FmiOutOfRange", Fmi, 32, ""},
};

class Name : public ::testing::TestWithParam<NameCase> {};

TEST_P(Name, ReadsAsTheStandardWordsIt) {
  EXPECT_EQ(GetParam().lookup(GetParam().number), GetParam().reads);
}

INSTANTIATE_TEST_SUITE_P(Catalogue, Name, ::testing::ValuesIn(kNames), RowName());

// These are the SPNs of the parameters and two-bit fields the catalogue decodes; a name equal to
// the "SPN n" fallback means the table lacks that SPN.
TEST(Names, EverySpnThePanelDecodesHasOne) {
  for (uint32_t spn :
       {84, 91, 92, 96, 97, 100, 102, 105, 110, 158, 168, 177, 183, 184, 190, 244, 245, 247, 595}) {
    EXPECT_NE(SpnName(spn), "SPN " + std::to_string(spn)) << spn;
  }
}

TEST(Names, TablesSortedWithoutDuplicates) {
  const auto spns = SpnNames();
  EXPECT_GE(spns.size(), 100u);
  // adjacent_find with >= stops at the first pair that does not strictly rise, so reaching end
  // shows the table is sorted and has no number twice.
  EXPECT_TRUE(std::adjacent_find(spns.begin(), spns.end(), [](const auto& a, const auto& b) {
                return a.spn >= b.spn;
              }) == spns.end());
  const auto addresses = AddressNames();
  EXPECT_TRUE(
      std::adjacent_find(addresses.begin(), addresses.end(), [](const auto& a, const auto& b) {
        return a.address >= b.address;
      }) == addresses.end());
  // Thirty-two failure-mode texts cover modes 0 to 31, and none of them may be empty.
  EXPECT_EQ(FailureModeTexts().size(), 32u);
  for (const char* text : FailureModeTexts()) EXPECT_STRNE(text, "");
}

// Every listed SPN and address must carry a non-empty name; a failure prints the offending number.
TEST(Names, NoEmptyName) {
  for (const auto& s : SpnNames()) EXPECT_STRNE(s.name, "") << s.spn;
  for (const auto& a : AddressNames()) EXPECT_STRNE(a.name, "") << int(a.address);
}

}  // namespace
}  // namespace dashvell::j1939
