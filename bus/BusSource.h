// A CAN source as the command line names it, the same words for every
// program: --can [PLUGIN:]IFACE, --slcan DEVICE (with its bit rate and
// listen-only), --candump FILE|-; and the adapter that reads it.
#pragma once

#include <memory>
#include <string>

#include "bus/BusAdapter.h"
#include "bus/SlcanProtocol.h"

namespace dashvell {

struct BusSource {
  BusKind kind = BusKind::kQtCanBus;
  // [PLUGIN:]IFACE, the slcan device, or the candump input ("-": standard
  // input).
  std::string address;
  SlcanBitrate bitrate = kJ1939Bitrate;  // slcan's "Sn"
  bool listenOnly = false;               // nothing is ever sent
};

std::unique_ptr<BusAdapter> MakeBusAdapter(const BusSource& source);

}  // namespace dashvell
