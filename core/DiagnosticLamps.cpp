#include "core/DiagnosticLamps.h"

#include "core/j1939/Diagnostics.h"
#include "core/j1939/Transport.h"

namespace dashvell {

namespace {

constexpr LampPair kLampPairs[kSourceGroupCount] = {
    {&VehicleState::engineRedLamp, &VehicleState::engineAmberLamp},
    {&VehicleState::transRedLamp, &VehicleState::transAmberLamp},
    {&VehicleState::brakeRedLamp, &VehicleState::brakeAmberLamp},
};

}  // namespace

LampPair LampPairOf(SourceGroup group) {
  return kLampPairs[size_t(group)];
}

void ApplyLampStatus(VehicleState& state, SourceGroup group, uint8_t lampStatus) {
  const LampPair lamps = LampPairOf(group);
  ApplyTwoBitStatus(state.*lamps.red, j1939::StatusOf(lampStatus, j1939::kRedStopLamp));
  ApplyTwoBitStatus(state.*lamps.amber, j1939::StatusOf(lampStatus, j1939::kAmberWarningLamp));
}

void OnTransportConnect(BamTrackers& trackers, SourceGroup group, DataBytes data) {
  // Request to send, clear to send, acknowledgements and aborts belong to
  // addressed transfers, which the panel never takes part in.
  if (j1939::RawOf(data, j1939::kTpCmControl) != j1939::kBamControl) return;
  // The message size is not needed to find the first packet; the PGN's top
  // byte is always 0 on data page 0, so only its low 16 bits are kept.
  BamTracker& t = trackers[group];
  t.packetCount = uint8_t(j1939::RawOf(data, j1939::kTpCmPacketCount));
  t.pgn = uint16_t(RawValue(data, j1939::kTpCmPgn.firstByte, 2));
}

void OnTransportData(BamTrackers& trackers, VehicleState& state, SourceGroup group,
                     DataBytes data) {
  BamTracker& t = trackers[group];
  if (t.pgn != j1939::kDm1.pgn) return;
  const uint32_t sequence = j1939::RawOf(data, j1939::kTpDtSequence);
  if (sequence == 1) {
    // Packet 1 begins the DM1 message, whose first byte is the lamp status.
    // With a single packet announced the transfer stays followed: packet 1 is
    // handled here first.
    ApplyLampStatus(state, group,
                    data[j1939::kTpDtMessageBytes.firstByte - 1 + j1939::kDm1LampStatusByte - 1]);
  } else if (sequence == t.packetCount) {
    t = BamTracker{};
  }
}

}  // namespace dashvell
