// The NAME of J1939-81: the 64-bit identity every controller claims its
// address with, its ten fields, and its place in the address claimed message
// (eight data bytes, least significant first). Compared as one unsigned
// number: the lower NAME has priority in an address contest.
#pragma once

#include <array>
#include <cstdint>

#include "core/J1939Raw.h"

namespace dashvell::j1939 {

// Where a field lies in the 64-bit NAME: its lowest bit and width in bits.
struct NameField {
  uint8_t shift;
  uint8_t width;
};

inline constexpr NameField kIdentityNumber{0, 21};
inline constexpr NameField kManufacturerCode{21, 11};
inline constexpr NameField kEcuInstance{32, 3};
inline constexpr NameField kFunctionInstance{35, 5};
inline constexpr NameField kFunction{40, 8};
// Bit 48 is reserved and sent as 0.
inline constexpr NameField kVehicleSystem{49, 7};
inline constexpr NameField kVehicleSystemInstance{56, 4};
inline constexpr NameField kIndustryGroup{60, 3};
inline constexpr NameField kArbitraryAddressCapable{63, 1};

constexpr uint32_t FieldOf(uint64_t name, NameField f) {
  return uint32_t((name >> f.shift) & ((uint64_t{1} << f.width) - 1));
}

// `name` with field `f` set to `value`, cut to the field's width.
constexpr uint64_t WithField(uint64_t name, NameField f, uint32_t value) {
  const uint64_t mask = ((uint64_t{1} << f.width) - 1) << f.shift;
  return (name & ~mask) | ((uint64_t(value) << f.shift) & mask);
}

// A NAME by its fields; each is cut to its width when packed.
struct NodeName {
  bool arbitraryAddressCapable = false;
  uint8_t industryGroup = 0;
  uint8_t vehicleSystemInstance = 0;
  uint8_t vehicleSystem = 0;
  uint8_t function = 0;
  uint8_t functionInstance = 0;
  uint8_t ecuInstance = 0;
  uint16_t manufacturerCode = 0;
  uint32_t identityNumber = 0;

  constexpr uint64_t Value() const {
    uint64_t n = 0;
    n = WithField(n, kIdentityNumber, identityNumber);
    n = WithField(n, kManufacturerCode, manufacturerCode);
    n = WithField(n, kEcuInstance, ecuInstance);
    n = WithField(n, kFunctionInstance, functionInstance);
    n = WithField(n, kFunction, function);
    n = WithField(n, kVehicleSystem, vehicleSystem);
    n = WithField(n, kVehicleSystemInstance, vehicleSystemInstance);
    n = WithField(n, kIndustryGroup, industryGroup);
    return WithField(n, kArbitraryAddressCapable, arbitraryAddressCapable ? 1 : 0);
  }
};

// The NAME as the address claimed message carries it: byte 1 the least
// significant.
constexpr std::array<uint8_t, 8> NameData(uint64_t name) {
  std::array<uint8_t, 8> d{};
  for (int i = 0; i < 8; ++i) d[i] = uint8_t(name >> (8 * i));
  return d;
}

constexpr uint64_t NameIn(DataBytes data) {
  uint64_t name = 0;
  for (int i = 7; i >= 0; --i) name = (name << 8) | data[i];
  return name;
}

}  // namespace dashvell::j1939
