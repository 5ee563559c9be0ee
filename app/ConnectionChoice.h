// What the connection dialog chooses: the J1939 gateway on a serial port
// (its COM name, kept in dvlj1939.ini as now), or a CAN source the dashboard
// opens itself (kept in dashvell.conf).
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "app/CanLink.h"

namespace dashvell {

struct ConnectionChoice {
  std::optional<CanChoice> can;  // none: the gateway on `port`
  std::string port;              // "COM1" to "COM30"
};

// Runs the connection dialog modally on `choice`, which it starts from and
// changes on OK; true on OK.
using ConnectionDialog = std::function<bool(ConnectionChoice& choice)>;

}  // namespace dashvell
