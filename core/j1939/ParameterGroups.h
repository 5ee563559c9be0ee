// The SAE J1939 parameter groups the panel and its tools meet: each PGN with
// its J1939 acronym and default priority, written here and nowhere else.
// Whatever names or describes a parameter group joins this file.
#pragma once

#include <cstdint>

namespace dashvell::j1939 {

struct ParameterGroup {
  uint32_t pgn;         // data page 0; a PDU1 group with destination 0
  const char* acronym;  // as J1939-71, -73 and -21 name it
  uint8_t priority;     // default priority of its identifier
};

// Decoded by the panel (J1939-71).
inline constexpr ParameterGroup kEec2{61443, "EEC2", 3};     // electronic engine controller 2
inline constexpr ParameterGroup kEec1{61444, "EEC1", 3};     // electronic engine controller 1
inline constexpr ParameterGroup kVd{65248, "VD", 6};         // vehicle distance
inline constexpr ParameterGroup kHours{65253, "HOURS", 6};   // engine hours, revolutions
inline constexpr ParameterGroup kEt1{65262, "ET1", 6};       // engine temperature 1
inline constexpr ParameterGroup kEflP1{65263, "EFL/P1", 6};  // engine fluid level/pressure 1
inline constexpr ParameterGroup kCcvs{65265, "CCVS", 6};     // cruise control/vehicle speed
inline constexpr ParameterGroup kLfe{65266, "LFE", 6};       // fuel economy (liquid)
inline constexpr ParameterGroup kIc1{65270, "IC1", 6};       // inlet/exhaust conditions 1
inline constexpr ParameterGroup kVep1{65271, "VEP1", 6};     // vehicle electrical power 1
inline constexpr ParameterGroup kTrf1{65272, "TRF1", 6};     // transmission fluids 1
inline constexpr ParameterGroup kDd{65276, "DD", 6};         // dash display
inline constexpr ParameterGroup kOi{65279, "OI", 6};         // operator indicators

// Diagnostics (J1939-73) and the network layer (J1939-21).
inline constexpr ParameterGroup kDm1{65226, "DM1", 6};  // active diagnostic trouble codes
inline constexpr ParameterGroup kRequest{59904, "RQST", 6};
inline constexpr ParameterGroup kTpCm{60416, "TP.CM", 7};  // transport connection management
inline constexpr ParameterGroup kTpDt{60160, "TP.DT", 7};  // transport data transfer
// Network management (J1939-81): a controller's NAME from the address it
// claims; from the null address it says it could claim none.
inline constexpr ParameterGroup kAddressClaimed{60928, "ACL", 6};

// Busy on a truck's bus, not shown by the panel.
inline constexpr ParameterGroup kEbc1{61441, "EBC1", 6};  // electronic brake controller 1
inline constexpr ParameterGroup kEtc1{61442, "ETC1", 3};  // electronic transmission controller 1
inline constexpr ParameterGroup kTco1{65132, "TCO1", 3};  // tachograph

inline constexpr const ParameterGroup* kParameterGroups[] = {
    &kEec2,    &kEec1, &kVd,   &kHours,          &kEt1,  &kEflP1, &kCcvs,
    &kLfe,     &kIc1,  &kVep1, &kTrf1,           &kDd,   &kOi,    &kDm1,
    &kRequest, &kTpCm, &kTpDt, &kAddressClaimed, &kEbc1, &kEtc1,  &kTco1,
};

// PDU format (PF) 240 and above: broadcast groups whose PDU specific byte is a
// group extension. Below it (PDU1) the PDU specific byte is the destination.
inline constexpr uint8_t kFirstPdu2Format = 240;

constexpr uint8_t PduFormat(const ParameterGroup& group) {
  return uint8_t(group.pgn >> 8);
}

// The identifier's PGN field of a PDU1 group sent to `destination`.
constexpr uint32_t AddressedTo(const ParameterGroup& group, uint8_t destination) {
  return group.pgn | destination;
}

}  // namespace dashvell::j1939
