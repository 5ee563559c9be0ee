// The frame the gateway relays is the core's one frame type.
#pragma once

#include "core/j1939/Frame.h"
#include "core/j1939/Identifier.h"

namespace dashvell {
using j1939::PgnOf;
using j1939::SourceOf;
}  // namespace dashvell
