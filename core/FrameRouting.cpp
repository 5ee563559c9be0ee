#include "core/FrameRouting.h"

#include "core/ParameterDecoding.h"
#include "core/j1939/Addresses.h"
#include "core/j1939/Diagnostics.h"
#include "core/j1939/ParameterGroups.h"

namespace dashvell {

namespace {

// PDU1: only the transport protocol, sent to everyone or to the cluster.
void RoutePdu1(const j1939::IdentifierFields& id, DataBytes data, BamTrackers& trackers,
               VehicleState& state) {
  const auto group = Pdu1SourceGroup(id.sa);
  if (!group) return;
  const uint8_t destination = id.ps;
  if (destination != j1939::kGlobalAddress && destination != j1939::kInstrumentClusterAddress) {
    return;
  }
  switch (id.pf) {
    case j1939::PduFormat(j1939::kTpCm):
      OnTransportConnect(trackers, *group, data);
      break;
    case j1939::PduFormat(j1939::kTpDt):
      OnTransportData(trackers, state, *group, data);
      break;
    default:
      break;
  }
}

void RoutePdu2(const j1939::IdentifierFields& id, DataBytes data, VehicleState& state) {
  const auto group = Pdu2SourceGroup(id.sa);
  if (!group) return;
  // Data page 0 only reaches here: the PGN is PF and PS.
  const auto pgn = uint16_t(id.pgn);
  if (pgn == j1939::kDm1.pgn) {
    ApplyLampStatus(state, *group, data[j1939::kDm1LampStatusByte - 1]);
  } else {
    // The decoder knows which groups each sender's messages are taken from.
    DecodeParameterGroup(state, *group, pgn, data);
  }
}

}  // namespace

void DecodeFrame(const j1939::IdentifierFields& id, DataBytes data, VehicleState& state,
                 BamTrackers& trackers) {
  if (id.edp || id.dp) return;
  if (id.pf == j1939::PduFormat(j1939::kRequest)) return;
  if (id.Pdu1()) {
    RoutePdu1(id, data, trackers, state);
  } else {
    RoutePdu2(id, data, state);
  }
}

}  // namespace dashvell
