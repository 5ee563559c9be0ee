// The real window's wiring, from the serial control to the instruments: J1939
// frames in gateway records go in through the window's serial control, and
// every one of the 31 instruments is read back by its control id. Each value
// is distinct, so any two crossed wires show; which control shows which value
// is this test's own table, written from the panel's layout and refresh order.
#include <gtest/gtest.h>

#include <QRadioButton>
#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "app/CDashDlg.h"
#include "app/tests/InstrumentReading.h"
#include "core/GatewayRecord.h"
#include "core/j1939/DataAccess.h"
#include "core/j1939/Diagnostics.h"
#include "core/j1939/Identifier.h"
#include "tests/support/IsolatedServices.h"
#include "tests/support/NamedRows.h"
#include "tests/support/TempDataDirectory.h"

namespace dashvell {
namespace {

using namespace j1939;
using testing::LampLit;
using testing::ShownNumber;

struct Frame {
  const ParameterGroup& group;
  uint8_t source;
  std::array<uint8_t, 8> data;
};

// One frame per parameter group, each value in J1939's metric units.
const Frame kDrive[] = {
    {kEec2, kEngineAddress, DataOf({{kAcceleratorPedalPosition1, 40}, {kEnginePercentLoad, 65}})},
    {kEec1, kEngineAddress, DataOf({{kEngineSpeed, 1500}})},
    {kVd, kEngineAddress, DataOf({{kTripDistance, 125}, {kTotalVehicleDistance, 500000}})},
    {kHours, kEngineAddress, DataOf({{kEngineTotalHours, 4321}})},
    {kEt1, kEngineAddress, DataOf({{kEngineCoolantTemperature, 90}})},
    {kEflP1, kEngineAddress, DataOf({{kEngineOilPressure, 400}})},
    {kCcvs, kEngineAddress, DataOf({{kWheelBasedVehicleSpeed, 100}})},
    {kLfe, kEngineAddress, DataOf({{kEngineFuelRate, 25}, {kInstantaneousFuelEconomy, 3}})},
    {kIc1, kEngineAddress, DataOf({{kBoostPressure, 200}, {kIntakeManifold1Temperature, 35}})},
    {kVep1, kEngineAddress, DataOf({{kBatteryPotential, 13.8}})},
    {kDd, kEngineAddress, DataOf({{kFuelLevel1, 80}})},
    {kTrf1, kTransmissionAddress, DataOf({{kTransOilTemperature, 80}})},
};

// The same values in the units shown.
constexpr double kMph = 62.137276;  // 100 km/h
// The dashboard's own trip after one second at that speed from rest: the
// mean of ten samples, nine of them still 0, for one second.
constexpr double kTripMiles = kMph / 10 / 3600;

struct Shown : NamedRow {
  int id;
  double value;
};

// Gauges, then the displays and odometers in the order a refresh pass writes
// them.
const Shown kShown[] = {
    {"Tachometer", 1004, 1.5},
    {"Speedometer", 1005, kMph},
    {"OilGauge", 1006, 58},       // 400 kPa
    {"CoolantGauge", 1007, 194},  // 90 degC
    {"Voltmeter", 1008, 13.8},
    {"FuelGauge", 1009, 80},
    {"TransmissionTemp", 1011, 176},  // 80 degC
    {"Boost", 1012, 29},              // 200 kPa
    {"FuelEconomy", 1013, 7.05645},   // 3 km/L
    {"FuelRate", 1014, 6.604305},     // 25 L/h
    {"Accelerator", 1015, 40},
    {"EngineLoad", 1017, 65},
    {"InletAir", 1016, 95},  // 35 degC
    {"SpeedReadout", 1018, kMph},
    {"RpmReadout", 1021, 1500},
    {"OilReadout", 1022, 58},
    {"CoolantReadout", 1026, 194},
    {"VoltReadout", 1027, 13.8},
    {"FuelReadout", 1034, 80},
    {"VehicleTrip", 1040, 77.6715921},       // 125 km
    {"VehicleTotal", 1041, 310686.3683249},  // 500000 km
    {"EngineHoursOdometer", 1020, 4321},
    {"TripOdometer", 1019, kTripMiles},
};

// The eight lamps, in the order a refresh pass writes them.
constexpr int kLamps[] = {1029, 1030, 1032, 1039, 1038, 1031, 1035, 1033};

class Wiring : public ::testing::Test {
 protected:
  void SetUp() override {
    dlg_ = std::make_unique<CDashDlg>(services_.Make());
    dlg_->OnInitDialog();
  }

  // The frames as the gateway sends them, in one read of the serial control.
  void Receive(std::initializer_list<Frame> frames) {
    ByteArray bytes;
    for (const Frame& f : frames) {
      const GatewayRecord record = writer_.Encode(IdentifierOf(f.group, f.source), f.data);
      bytes.insert(bytes.end(), record.begin(), record.end());
    }
    RecordingControl& serial = *services_.serial;
    serial.QueueGetResult(CMSComm::kEventCode, Variant::I2(CMSComm::kEventReceive));
    serial.QueueGetResult(CMSComm::kReceivedData, Variant::Bytes(bytes));
    serial.Raise(CMSComm::kNotifyEvent);
  }
  void Receive(const Frame& frame) { Receive({frame}); }

  QWidget* Item(int id) const { return dlg_->item(id); }

  testing::TempDataDirectory dir_{"wiring"};
  testing::IsolatedServices services_;
  std::unique_ptr<CDashDlg> dlg_;
  GatewayRecordWriter writer_;
};

TEST_F(Wiring, EveryValueReachesItsOwnInstrument) {
  // The voltmeter shows the J1939 battery potential.
  qobject_cast<QRadioButton*>(Item(1044))->click();
  for (const Frame& frame : kDrive) Receive(frame);
  dlg_->OnTimer(2);  // the voltmeter takes its source, the trip its first second
  for (int pass = 0; pass < 30; ++pass) dlg_->OnTimer(1);  // every pointer at rest

  for (const Shown& s : kShown) {
    const std::optional<double> shown = ShownNumber(Item(s.id));
    ASSERT_TRUE(shown) << s.name;
    EXPECT_NEAR(*shown, s.value, 1e-6 * std::max(1.0, std::abs(s.value))) << s.name;
  }
  for (int lamp : kLamps) EXPECT_EQ(LampLit(Item(lamp)), false) << lamp;
}

struct LampCase : NamedRow {
  Frame frame;
  int lamp;
};

constexpr uint8_t kBrakes = kBrakesAddress;
constexpr uint8_t kTrans = kTransmissionAddress;
constexpr uint8_t kEngine = kEngineAddress;

std::array<uint8_t, 8> Dm1(bool redStop, bool amberWarning) {
  std::array<uint8_t, 8> data = NotAvailableData();
  data[kDm1LampStatusByte - 1] = LampStatusByte(redStop, amberWarning);
  return data;
}

const LampCase kLampCases[] = {
    {"Cruise", {kCcvs, kEngine, DataOf({{kCruiseControlActive, 1}})}, 1029},
    {"WaterInFuel", {kOi, kEngine, DataOf({{kWaterInFuelIndicator, 1}})}, 1030},
    {"EngineRedStop", {kDm1, kEngine, Dm1(true, false)}, 1031},
    {"EngineAmber", {kDm1, kEngine, Dm1(false, true)}, 1032},
    {"TransmissionRedStop", {kDm1, kTrans, Dm1(true, false)}, 1033},
    {"TransmissionAmber", {kDm1, kTrans, Dm1(false, true)}, 1038},
    {"BrakesRedStop", {kDm1, kBrakes, Dm1(true, false)}, 1035},
    {"BrakesAmber", {kDm1, kBrakes, Dm1(false, true)}, 1039},
};

class LampWiring : public Wiring, public ::testing::WithParamInterface<LampCase> {};

// A lamp that flashes is lit on its first active pass: one pass shows it.
TEST_P(LampWiring, EachLampLightsItsOwnAndNoOther) {
  Receive(GetParam().frame);
  dlg_->OnTimer(1);
  for (int lamp : kLamps) EXPECT_EQ(LampLit(Item(lamp)), lamp == GetParam().lamp) << lamp;
}

INSTANTIATE_TEST_SUITE_P(Flags, LampWiring, ::testing::ValuesIn(kLampCases), RowName());

}  // namespace
}  // namespace dashvell
