// J1939-73 diagnostics as far as the panel and its tools use them: DM1, the
// active trouble codes, begins with a lamp status byte of four two-bit lamps
// and a flash byte, then one four-byte trouble code (DTC) after another; the
// failure mode texts. Whatever describes trouble codes joins this file.
#pragma once

#include <array>
#include <cstdint>

#include "core/j1939/DataAccess.h"
#include "core/j1939/Parameters.h"

namespace dashvell::j1939 {

inline constexpr uint8_t kDm1LampStatusByte = 1;
inline constexpr uint8_t kDm1FlashStatusByte = 2;
inline constexpr StatusField kMalfunctionIndicatorLamp{1213, kDm1.pgn, kDm1LampStatusByte, 7};
inline constexpr StatusField kRedStopLamp{623, kDm1.pgn, kDm1LampStatusByte, 5};
inline constexpr StatusField kAmberWarningLamp{624, kDm1.pgn, kDm1LampStatusByte, 3};
inline constexpr StatusField kProtectLamp{987, kDm1.pgn, kDm1LampStatusByte, 1};

// The flash byte that follows: for each lamp 00 slow flash (1 Hz), 01 fast
// flash (2 Hz or faster), 10 reserved, 11 not available (do not flash).
inline constexpr StatusField kFlashMalfunctionIndicatorLamp{3038, kDm1.pgn, kDm1FlashStatusByte, 7};
inline constexpr StatusField kFlashRedStopLamp{3039, kDm1.pgn, kDm1FlashStatusByte, 5};
inline constexpr StatusField kFlashAmberWarningLamp{3040, kDm1.pgn, kDm1FlashStatusByte, 3};
inline constexpr StatusField kFlashProtectLamp{3041, kDm1.pgn, kDm1FlashStatusByte, 1};
inline constexpr unsigned kSlowFlash = 0;
inline constexpr unsigned kFastFlash = 1;

// A lamp status byte with the red stop and amber warning lamps on or off and
// the malfunction indicator and protect lamps off.
constexpr uint8_t LampStatusByte(bool redStop, bool amberWarning) {
  std::array<uint8_t, 8> data{};
  PutStatus(data, kRedStopLamp, redStop ? 1 : 0);
  PutStatus(data, kAmberWarningLamp, amberWarning ? 1 : 0);
  return data[kDm1LampStatusByte - 1];
}

// The trouble codes follow the two lamp bytes, four bytes each; a trailing
// group of fewer than four bytes is no code.
inline constexpr uint8_t kDm1FirstCodeByte = 3;
inline constexpr uint8_t kDtcBytes = 4;

// One trouble code (J1939-73, SPN conversion method version 4): the suspect
// parameter, 19 bits; the failure mode (FMI), 5 bits; the conversion method
// bit (CM); the occurrence count (OC), 7 bits. Trivial, so that fixed
// stores of many codes cost nothing until used.
struct Dtc {
  uint32_t spn;
  uint8_t fmi;
  uint8_t cm;
  uint8_t oc;
  bool operator==(const Dtc&) const = default;
};

inline constexpr uint32_t kMaxSpn = (1u << 19) - 1;  // 524287
inline constexpr int kFailureModeCount = 32;

// SPN 0 and SPN 524287 name no parameter: a DM1 with no active code carries
// one of them as its filler ("no active faults").
constexpr bool IsNoCodeFiller(uint32_t spn) {
  return spn == 0 || spn == kMaxSpn;
}

// The code in the four bytes at `at`: SPN = byte1 + 256 byte2 + 65536 (byte3
// >> 5), FMI = byte3 & 31, CM = byte4 >> 7, OC = byte4 & 127.
constexpr Dtc DtcAt(const uint8_t* at) {
  return {uint32_t(at[0]) | uint32_t(at[1]) << 8 | uint32_t(at[2] >> 5) << 16, uint8_t(at[2] & 31),
          uint8_t(at[3] >> 7), uint8_t(at[3] & 127)};
}

// Writes `code` into the four bytes at `at`.
constexpr void PutDtc(uint8_t* at, const Dtc& code) {
  at[0] = uint8_t(code.spn);
  at[1] = uint8_t(code.spn >> 8);
  at[2] = uint8_t(((code.spn >> 16) & 7) << 5 | (code.fmi & 31));
  at[3] = uint8_t((code.cm & 1) << 7 | (code.oc & 127));
}

// The failure mode's text as J1939-73 words it; "" outside 0 to 31.
const char* FailureModeText(unsigned fmi);

}  // namespace dashvell::j1939
