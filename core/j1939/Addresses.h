// J1939 source and destination addresses (J1939-81 and the preferred
// addresses of the J1939 address tables) that the panel and its tools use.
// Whatever names a controller by its address joins this file.
#pragma once

#include <cstdint>

namespace dashvell::j1939 {

inline constexpr uint8_t kEngineAddress = 0;              // engine #1
inline constexpr uint8_t kTransmissionAddress = 3;        // transmission #1
inline constexpr uint8_t kBrakesAddress = 11;             // brakes, system controller (ABS)
inline constexpr uint8_t kInstrumentClusterAddress = 23;  // instrument cluster #1
// The null address: a controller that could not claim an address of its
// own sends from it.
inline constexpr uint8_t kNullAddress = 254;
inline constexpr uint8_t kGlobalAddress = 255;  // every controller

}  // namespace dashvell::j1939
