/*
 * Builds the adapter for a command-line CAN source, handing each adapter only the fields its kind
 * uses.
 */
#include "bus/BusSource.h"

#include "bus/CandumpFeed.h"
#include "bus/QtCanAdapter.h"
#include "bus/SlcanAdapter.h"

namespace dashvell {

std::unique_ptr<BusAdapter> MakeBusAdapter(const BusSource& source) {
  switch (source.kind) {
    case BusKind::kQtCanBus:
      return std::make_unique<QtCanAdapter>(source.address, source.listenOnly);
    case BusKind::kSlcan:
      return std::make_unique<SlcanAdapter>(source.address, source.bitrate, source.listenOnly);
    case BusKind::kCandump:
      break;
  }
  // kCandump breaks out of the switch to reach here, and so does any other value.
  return std::make_unique<CandumpFeed>(source.address);
}

}  // namespace dashvell
