/*
 * Builds the one constant table of VehicleState fields and the accessors that reach each field
 * through a pointer to member held in a variant. Each accessor visits that variant, so one generic
 * lambda serves every member type. Kind maps the member's type to a FieldKind. Get and Set pass
 * values through double for the numeric types and ignore the string. Equal compares any type.
 * StateFields hands out the table, so its row order is the order every reader sees.
 */
#include "core/VehicleStateFields.h"

#include <type_traits>

namespace dashvell {

namespace {

// Name and member from one spelling, so that the two cannot drift apart.
#define FIELD(member) #member, &VehicleState::member

// The last entry of a row is its received flag.
constexpr bool kReceived = true;
constexpr bool kNotReceived = false;

// Each row holds name, member, cleared value and received flag. Only coolantTempF and
// transOilTempF clear to something other than 0.
constexpr StateField kFields[] = {
    // Decoded from J1939 (PGN by PGN in the decoder), in the units shown.
    {FIELD(engineSpeedKrpm), 0, kReceived},
    {FIELD(vehicleSpeedMph), 0, kReceived},
    {FIELD(oilPressurePsi), 0, kReceived},
    {FIELD(coolantTempF), kCoolantTempClearedF, kReceived},
    {FIELD(fuelLevelPct), 0, kReceived},
    {FIELD(transOilTempF), kTransOilTempClearedF, kReceived},
    {FIELD(boostPsi), 0, kReceived},
    {FIELD(fuelEconomyMpg), 0, kReceived},
    {FIELD(fuelRateGph), 0, kReceived},
    {FIELD(acceleratorPct), 0, kReceived},
    {FIELD(engineLoadPct), 0, kReceived},
    {FIELD(inletAirTempF), 0, kReceived},
    {FIELD(engineHours), 0, kReceived},
    {FIELD(tripDistanceMiles), 0, kReceived},
    {FIELD(totalDistanceMiles), 0, kReceived},
    {FIELD(canVolts), 0, kReceived},
    // Indicator flags: DM1 lamps and the two status fields.
    {FIELD(engineRedLamp), 0, kReceived},
    {FIELD(engineAmberLamp), 0, kReceived},
    {FIELD(transRedLamp), 0, kReceived},
    {FIELD(transAmberLamp), 0, kReceived},
    {FIELD(brakeRedLamp), 0, kReceived},
    {FIELD(brakeAmberLamp), 0, kReceived},
    {FIELD(waterInFuel), 0, kReceived},
    {FIELD(cruiseActive), 0, kReceived},
    // Reception bookkeeping, cleared each housekeeping pass.
    {FIELD(frameSeen), 0, kReceived},
    {FIELD(hoursSeen), 0, kReceived},
    // The gateway's own voltage reply: only its named resets touch it.
    {FIELD(adcVolts), kNotCleared, kReceived},
    {FIELD(adcReplyCount), kNotCleared, kReceived},
    {FIELD(adcReplySeen), kNotCleared, kReceived},
    // The dashboard's own values.
    {FIELD(voltmeterVolts), kNotCleared, kNotReceived},
    {FIELD(tripMiles), kNotCleared, kNotReceived},
    // Modes and operator settings.
    {FIELD(portName), kNotCleared, kNotReceived},
    {FIELD(portOpen), kNotCleared, kNotReceived},
    {FIELD(voltFromCan), kNotCleared, kNotReceived},
    {FIELD(settingsDirty), kNotCleared, kNotReceived},
    {FIELD(selfTest), kNotCleared, kNotReceived},
    {FIELD(tripResetRequest), kNotCleared, kNotReceived},
    {FIELD(linkLost), kNotCleared, kNotReceived},
};

#undef FIELD

// True for every member type but std::string, the one type Get and Set cannot pass through double.
template <typename T>
constexpr bool kIsNumeric = !std::is_same_v<T, std::string>;

}  // namespace

FieldKind StateField::Kind() const {
  return std::visit(
      [](auto m) {
        using T = std::remove_reference_t<decltype(std::declval<VehicleState&>().*m)>;
        // The checks run in order. double is floating point too, so both distances are kNumber,
        // and only std::string falls through to kText.
        if constexpr (std::is_floating_point_v<T>) return FieldKind::kNumber;
        if constexpr (std::is_same_v<T, int32_t>) return FieldKind::kFlag;
        if constexpr (std::is_same_v<T, uint8_t>) return FieldKind::kCounter;
        return FieldKind::kText;
      },
      member);
}

double StateField::Get(const VehicleState& state) const {
  return std::visit(
      [&](auto m) {
        if constexpr (kIsNumeric<std::remove_cvref_t<decltype(state.*m)>>) {
          // Widening float, int32_t or uint8_t to double is exact; a double is returned unchanged.
          return double(state.*m);
        } else {
          // The string field reads as 0.
          return 0.0;
        }
      },
      member);
}

void StateField::Set(VehicleState& state, double value) const {
  std::visit(
      [&](auto m) {
        using T = std::remove_cvref_t<decltype(state.*m)>;
        // T(value) truncates toward zero for the integer types, so 0.9 stored in a flag gives 0.
        // The string field is left unchanged.
        if constexpr (kIsNumeric<T>) state.*m = T(value);
      },
      member);
}

bool StateField::Equal(const VehicleState& a, const VehicleState& b) const {
  // Works for the string field too, comparing its text.
  return std::visit([&](auto m) { return a.*m == b.*m; }, member);
}

std::span<const StateField> StateFields() {
  return kFields;
}

}  // namespace dashvell
