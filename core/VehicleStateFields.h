// Every field of VehicleState, listed once: its name, its member, what
// ClearVehicleState puts back (or that it is not cleared) and whether the
// receive stream writes it. ClearVehicleState, dashvell-decode's JSON and the
// tests' field lists all read this table; its order is the JSON's.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <variant>

#include "core/VehicleState.h"

namespace dashvell {

enum class FieldKind {
  kNumber,   // a measured value: float, or double for the two distances
  kFlag,     // a 32-bit flag holding 0 or 1
  kCounter,  // an 8-bit counter
  kText,
};

// Holds a pointer to a member of one of the field kinds' types.
using FieldMember =
    std::variant<float VehicleState::*, double VehicleState::*, int32_t VehicleState::*,
                 uint8_t VehicleState::*, std::string VehicleState::*>;

inline constexpr std::optional<double> kNotCleared = std::nullopt;

struct StateField {
  const char* name;
  FieldMember member;
  std::optional<double> cleared;  // stored by ClearVehicleState, rounded to the field's type
  bool received;                  // written by the receive stream

  FieldKind Kind() const;
  // Numeric fields only: the value widened to double, and a value stored
  // with the field's type.
  double Get(const VehicleState& state) const;
  void Set(VehicleState& state, double value) const;
  bool Equal(const VehicleState& a, const VehicleState& b) const;
};

std::span<const StateField> StateFields();

}  // namespace dashvell
