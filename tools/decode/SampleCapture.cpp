// dashvell-sample-capture OUT: writes a small capture of the gateway's serial
// stream (a few records of several parameter groups, a BAM DM1 and a pair of
// voltage replies) for trying dashvell-decode without a truck.
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "core/GatewayRecord.h"
#include "core/VoltageReply.h"
#include "core/j1939/Diagnostics.h"
#include "core/j1939/Identifier.h"
#include "core/j1939/Transport.h"

namespace {

namespace j1939 = dashvell::j1939;
using j1939::DataOf;

struct SampleFrame {
  const j1939::ParameterGroup& group;
  uint8_t source;
  std::array<uint8_t, 8> data;
};

constexpr uint8_t kEngine = j1939::kEngineAddress;
constexpr uint8_t kTransmission = j1939::kTransmissionAddress;

// An engine at 1500 rpm, 55 mph on cruise, warm, with an amber engine lamp
// and a transmission red lamp sent by a two-packet BAM. Values are in J1939's
// metric units.
const SampleFrame kFrames[] = {
    // Torque and starter modes: no request.
    {j1939::kEec1, kEngine,
     DataOf({{j1939::kDriversDemandTorque, 0},
             {j1939::kActualEngineTorque, 0},
             {j1939::kEngineSpeed, 1500},
             {j1939::kEngineControllingAddress, kEngine}},
            {0xF0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xF0, 0xFF})},
    {j1939::kEec2, kEngine,
     DataOf({{j1939::kAcceleratorPedalPosition1, 40}, {j1939::kEnginePercentLoad, 45}})},
    {j1939::kCcvs, kEngine,
     DataOf({{j1939::kWheelBasedVehicleSpeed, 88.3}, {j1939::kCruiseControlActive, 1}})},
    {j1939::kEt1, kEngine, DataOf({{j1939::kEngineCoolantTemperature, 85}})},
    {j1939::kEflP1, kEngine, DataOf({{j1939::kEngineOilPressure, 300}})},
    {j1939::kLfe, kEngine,
     DataOf({{j1939::kEngineFuelRate, 15}, {j1939::kInstantaneousFuelEconomy, 7}})},
    {j1939::kIc1, kEngine,
     DataOf({{j1939::kBoostPressure, 128}, {j1939::kIntakeManifold1Temperature, 30}})},
    {j1939::kVep1, kEngine,
     DataOf({{j1939::kBatteryPotential, 14.1}, {j1939::kKeyswitchBatteryPotential, 14.0}})},
    {j1939::kDd, kEngine, DataOf({{j1939::kFuelLevel1, 70}})},
    {j1939::kOi, kEngine, DataOf({{j1939::kWaterInFuelIndicator, 0}})},
    {j1939::kVd, kEngine,
     DataOf({{j1939::kTripDistance, 25}, {j1939::kTotalVehicleDistance, 250000}})},
    {j1939::kHours, kEngine, DataOf({{j1939::kEngineTotalHours, 500}})},
    {j1939::kTrf1, kTransmission, DataOf({{j1939::kTransOilTemperature, 80}})},
    // Amber lamp; flash byte unused; one trouble code: SPN 110 (coolant
    // temperature), FMI 3, once.
    {j1939::kDm1,
     kEngine,
     {j1939::LampStatusByte(false, true), 0xFF, 0x6E, 0x00, 0x03, 0x01, 0xFF, 0xFF}},
    // A 14-byte DM1 in two packets: red lamp, then three trouble codes.
    {j1939::kTpCm, kTransmission, j1939::BamAnnouncement(14, 2, j1939::kDm1.pgn)},
    {j1939::kTpDt,
     kTransmission,
     {1, j1939::LampStatusByte(true, false), 0xFF, 0x7C, 0x00, 0x0E, 0x01, 0xA8}},
    // Codes SPN 124 FMI 14, SPN 680 FMI 0 (14 occurrences), SPN 191 FMI 8.
    {j1939::kTpDt, kTransmission, {2, 0x02, 0x00, 0x0E, 0xBF, 0x00, 0x08, 0x02}},
};

// The gateway answers a voltage request with a reply line; the first one
// after connecting is only counted, so the capture carries two.
constexpr double kGatewayVolts = 12.6;
constexpr int kVoltageReplies = 2;

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: dashvell-sample-capture OUT\n");
    return 2;
  }
  // The writer picks the free bytes so that no window straddling two records
  // passes the checksum: the capture decodes as exactly one window per record.
  dashvell::GatewayRecordWriter writer;
  std::vector<uint8_t> bytes;
  for (const SampleFrame& f : kFrames) {
    const auto record = writer.Encode(j1939::IdentifierOf(f.group, f.source), f.data);
    bytes.insert(bytes.end(), record.begin(), record.end());
  }
  const std::string reply = dashvell::VoltageReplyLine(kGatewayVolts);
  for (int i = 0; i < kVoltageReplies; ++i) {
    const std::span<const uint8_t> text(reinterpret_cast<const uint8_t*>(reply.data()),
                                        reply.size());
    writer.Note(text);
    bytes.insert(bytes.end(), text.begin(), text.end());
  }

  std::FILE* out = std::fopen(argv[1], "wb");
  if (!out) {
    std::fprintf(stderr, "dashvell-sample-capture: cannot write %s: %s\n", argv[1],
                 std::strerror(errno));
    return 1;
  }
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
  if (std::fclose(out) != 0 || !ok) {
    std::fprintf(stderr, "dashvell-sample-capture: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
