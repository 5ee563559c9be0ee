// J1939-73 diagnostics as far as the panel and its tools use them: DM1, the
// active trouble codes, begins with a lamp status byte of four two-bit lamps.
// Whatever describes trouble codes joins this file.
#pragma once

#include <array>
#include <cstdint>

#include "core/j1939/DataAccess.h"
#include "core/j1939/Parameters.h"

namespace dashvell::j1939 {

inline constexpr uint8_t kDm1LampStatusByte = 1;
inline constexpr StatusField kMalfunctionIndicatorLamp{1213, kDm1.pgn, kDm1LampStatusByte, 7};
inline constexpr StatusField kRedStopLamp{623, kDm1.pgn, kDm1LampStatusByte, 5};
inline constexpr StatusField kAmberWarningLamp{624, kDm1.pgn, kDm1LampStatusByte, 3};
inline constexpr StatusField kProtectLamp{987, kDm1.pgn, kDm1LampStatusByte, 1};

// A lamp status byte with the red stop and amber warning lamps on or off and
// the malfunction indicator and protect lamps off.
constexpr uint8_t LampStatusByte(bool redStop, bool amberWarning) {
  std::array<uint8_t, 8> data{};
  PutStatus(data, kRedStopLamp, redStop ? 1 : 0);
  PutStatus(data, kAmberWarningLamp, amberWarning ? 1 : 0);
  return data[kDm1LampStatusByte - 1];
}

}  // namespace dashvell::j1939
