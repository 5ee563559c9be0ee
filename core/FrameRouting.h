// Routes a J1939 frame by its identifier to the panel's parameter decoder or
// to the lamp and transport handlers.
#pragma once

#include "core/DiagnosticLamps.h"
#include "core/J1939Raw.h"
#include "core/VehicleState.h"
#include "core/j1939/Identifier.h"

namespace dashvell {

// Decodes one frame for the panel. Frames on data page 1 or the extended
// data page, requests, unknown senders and unsupported groups are dropped
// without trace.
void DecodeFrame(const j1939::IdentifierFields& id, DataBytes data, VehicleState& state,
                 BamTrackers& trackers);

}  // namespace dashvell
