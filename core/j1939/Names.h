// What a technician reads for a trouble code: the sending controller's name,
// the suspect parameter's name and the failure mode's text, from the
// catalogue's tables. Anything the tables do not name reads "Source n" or
// "SPN n".
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "core/j1939/Addresses.h"

namespace dashvell::j1939 {

struct NamedSpn {
  uint32_t spn;
  const char* name;  // as J1939-71 and -73 name the parameter
};

// Every named SPN, sorted by number, each once.
std::span<const NamedSpn> SpnNames();
// Every named address, sorted, each once.
std::span<const NamedAddress> AddressNames();
// The 32 failure mode texts, indexed by FMI.
std::span<const char* const> FailureModeTexts();

std::string ControllerName(uint8_t address);  // "Engine #1", or "Source 200"
std::string SpnName(uint32_t spn);            // "Engine Coolant Temperature", or "SPN 9999"

}  // namespace dashvell::j1939
