#include "core/FrameRouting.h"

#include "core/ParameterDecoding.h"
#include "core/j1939/Addresses.h"
#include "core/j1939/Diagnostics.h"
#include "core/j1939/ParameterGroups.h"

namespace dashvell {

namespace {

// PDU1: only the transport protocol, sent to everyone or to the cluster.
void RoutePdu1(const GatewayFrame& frame, BamTrackers& trackers, VehicleState& state) {
  const auto group = Pdu1SourceGroup(frame.Sa());
  if (!group) return;
  const uint8_t destination = frame.Ps();
  if (destination != j1939::kGlobalAddress && destination != j1939::kInstrumentClusterAddress) {
    return;
  }
  switch (frame.Pf()) {
    case j1939::PduFormat(j1939::kTpCm):
      OnTransportConnect(trackers, *group, frame.Data());
      break;
    case j1939::PduFormat(j1939::kTpDt):
      OnTransportData(trackers, state, *group, frame.Data());
      break;
    default:
      break;
  }
}

void RoutePdu2(const GatewayFrame& frame, VehicleState& state) {
  const auto group = Pdu2SourceGroup(frame.Sa());
  if (!group) return;
  const uint16_t pgn = uint16_t(frame.Pf() << 8 | frame.Ps());
  if (pgn == j1939::kDm1.pgn) {
    ApplyLampStatus(state, *group, frame.Data()[j1939::kDm1LampStatusByte - 1]);
  } else {
    // The decoder knows which groups each sender's messages are taken from.
    DecodeParameterGroup(state, *group, pgn, frame.Data());
  }
}

}  // namespace

void DecodeFrame(const GatewayFrame& frame, VehicleState& state, BamTrackers& trackers) {
  if (frame.Edp() || frame.Dp()) return;
  const uint8_t pf = frame.Pf();
  if (pf == j1939::PduFormat(j1939::kRequest)) return;
  if (pf < j1939::kFirstPdu2Format) {
    RoutePdu1(frame, trackers, state);
  } else {
    RoutePdu2(frame, state);
  }
}

}  // namespace dashvell
