// The dashboard's own J1939 NAME (J1939-81), with which it claims a source
// address on a bus where it may send: an off-board diagnostic-service tool
// that can take any free address. Only the identity number is the caller's,
// so that two dashboards on one bus have different NAMEs.
#pragma once

#include <cstdint>

#include "core/j1939/NodeName.h"

namespace dashvell {

constexpr j1939::NodeName DashboardName(uint32_t identityNumber) {
  return {
      // It needs no particular address: on losing 249 it moves on to the next
      // free one of 250 to 253.
      .arbitraryAddressCapable = true,
      // Global: function 129 below is defined for the global industry group's
      // non-specific vehicle system, so the NAME reads as a service tool on
      // any J1939 network, a truck's or another machine's.
      .industryGroup = 0,
      .vehicleSystemInstance = 0,
      .vehicleSystem = 0,  // non-specific system
      .function = 129,     // off-board diagnostic-service tool
      // The first (and usually only) such tool on the bus; a second
      // dashboard differs by its identity number.
      .functionInstance = 0,
      .ecuInstance = 0,
      // The project holds no manufacturer code from SAE; 0 is none that SAE
      // gives to a maker, so the NAME claims no one else's.
      .manufacturerCode = 0,
      .identityNumber = identityNumber,
  };
}

}  // namespace dashvell
