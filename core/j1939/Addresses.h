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
// Off-board diagnostic-service tool #1: where a PC on the bus sends from.
inline constexpr uint8_t kServiceToolAddress = 249;
// The rest of the global addresses below the null address, where a service
// tool that cannot have 249 may claim one: off-board diagnostic-service tool
// #2, on-board data logger, experimental use, OEM use.
inline constexpr uint8_t kServiceTool2Address = 250;
inline constexpr uint8_t kDataLoggerAddress = 251;
inline constexpr uint8_t kExperimentalAddress = 252;
inline constexpr uint8_t kOemAddress = 253;
// The null address: a controller that could not claim an address of its
// own sends from it.
inline constexpr uint8_t kNullAddress = 254;
inline constexpr uint8_t kGlobalAddress = 255;  // every controller

// Controllers sending trouble codes in the simulated drive besides the three
// above.
inline constexpr uint8_t kCabControllerAddress = 49;      // cab controller, primary
inline constexpr uint8_t kExhaustEmissionAddress = 61;    // exhaust emission controller
inline constexpr uint8_t kParticulateFilterAddress = 85;  // diesel particulate filter controller

// A controller's name by its preferred address (the J1939 table of preferred
// addresses for industry group 0, on-highway equipment), sorted by address.
struct NamedAddress {
  uint8_t address;
  const char* name;
};

// clang-format off
inline constexpr NamedAddress kAddressNames[] = {
    {kEngineAddress, "Engine #1"},
    {1, "Engine #2"},
    {2, "Turbocharger"},
    {kTransmissionAddress, "Transmission #1"},
    {4, "Transmission #2"},
    {5, "Shift Console - Primary"},
    {6, "Shift Console - Secondary"},
    {7, "Power TakeOff - (Main or Rear)"},
    {8, "Axle - Steering"},
    {9, "Axle - Drive #1"},
    {10, "Axle - Drive #2"},
    {kBrakesAddress, "Brakes - System Controller"},
    {12, "Brakes - Steer Axle"},
    {13, "Brakes - Drive Axle #1"},
    {14, "Brakes - Drive Axle #2"},
    {15, "Retarder - Engine"},
    {16, "Retarder - Driveline"},
    {17, "Cruise Control"},
    {18, "Fuel System"},
    {19, "Steering Controller"},
    {20, "Suspension - Steer Axle"},
    {21, "Suspension - Drive Axle #1"},
    {22, "Suspension - Drive Axle #2"},
    {kInstrumentClusterAddress, "Instrument Cluster #1"},
    {24, "Trip Recorder"},
    {25, "Passenger-Operator Climate Control #1"},
    {26, "Alternator/Electrical Charging System"},
    {27, "Aerodynamic Control"},
    {28, "Vehicle Navigation"},
    {29, "Vehicle Security"},
    {30, "Electrical System"},
    {31, "Starter System"},
    {32, "Tractor-Trailer Bridge #1"},
    {33, "Body Controller"},
    {36, "Power TakeOff - (Front or Secondary)"},
    {37, "Off Vehicle Gateway"},
    {39, "Management Computer #1"},
    {40, "Cab Display #1"},
    {41, "Retarder, Exhaust, Engine #1"},
    {42, "Headway Controller"},
    {43, "On-Board Diagnostic Unit"},
    {44, "Retarder, Exhaust, Engine #2"},
    {47, "Suspension - System Controller #1"},
    {48, "Pneumatic - System Controller"},
    {kCabControllerAddress, "Cab Controller - Primary"},
    {50, "Cab Controller - Secondary"},
    {51, "Tire Pressure Controller"},
    {59, "Transmission Display - Primary"},
    {60, "Transmission Display - Secondary"},
    {kExhaustEmissionAddress, "Exhaust Emission Controller"},
    {62, "Vehicle Dynamic Stability Controller"},
    {kParticulateFilterAddress, "Diesel Particulate Filter Controller"},
    {249, "Off Board Diagnostic-Service Tool #1"},
    {kNullAddress, "Null Address"},
};
// clang-format on

}  // namespace dashvell::j1939
