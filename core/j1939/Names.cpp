// The catalogue's SPN names and failure mode texts, and the lookups by number.
#include "core/j1939/Names.h"

#include <algorithm>
#include <iterator>

#include "core/j1939/Diagnostics.h"
#include "core/j1939/Parameters.h"

namespace dashvell::j1939 {
namespace {

// SAE J1939-73, failure mode identifiers 0 to 31.
constexpr const char* kFailureModes[kFailureModeCount] = {
    "Data valid but above normal operational range - most severe level",
    "Data valid but below normal operational range - most severe level",
    "Data erratic, intermittent or incorrect",
    "Voltage above normal, or shorted to high source",
    "Voltage below normal, or shorted to low source",
    "Current below normal or open circuit",
    "Current above normal or grounded circuit",
    "Mechanical system not responding or out of adjustment",
    "Abnormal frequency or pulse width or period",
    "Abnormal update rate",
    "Abnormal rate of change",
    "Root cause not known",
    "Bad intelligent device or component",
    "Out of calibration",
    "Special instructions",
    "Data valid but above normal operating range - least severe level",
    "Data valid but above normal operating range - moderately severe level",
    "Data valid but below normal operating range - least severe level",
    "Data valid but below normal operating range - moderately severe level",
    "Received network data in error",
    "Data drifted high",
    "Data drifted low",
    "Reserved for SAE assignment",
    "Reserved for SAE assignment",
    "Reserved for SAE assignment",
    "Reserved for SAE assignment",
    "Reserved for SAE assignment",
    "Reserved for SAE assignment",
    "Reserved for SAE assignment",
    "Reserved for SAE assignment",
    "Reserved for SAE assignment",
    "Condition exists",
};

// Sorted by SPN. The parameters the panel decodes take their numbers from
// the catalogue; the rest are the codes engine, aftertreatment, transmission
// and brake controllers report most.
// clang-format off
constexpr NamedSpn kSpns[] = {
    {27, "Engine Exhaust Gas Recirculation 1 Valve Position"},
    {38, "Fuel Level 2"},
    {46, "Pneumatic Supply Pressure"},
    {52, "Engine Intercooler Temperature"},
    {70, "Parking Brake Switch"},
    {kWheelBasedVehicleSpeed.spn, "Wheel-Based Vehicle Speed"},
    {86, "Cruise Control Set Speed"},
    {kAcceleratorPedalPosition1.spn, "Accelerator Pedal Position 1"},
    {kEnginePercentLoad.spn, "Engine Percent Load At Current Speed"},
    {94, "Engine Fuel Delivery Pressure"},
    {kFuelLevel1.spn, "Fuel Level 1"},
    {kWaterInFuelIndicator.spn, "Water In Fuel Indicator"},
    {98, "Engine Oil Level"},
    {kEngineOilPressure.spn, "Engine Oil Pressure"},
    {101, "Engine Crankcase Pressure"},
    {kBoostPressure.spn, "Engine Intake Manifold #1 Pressure"},
    {103, "Engine Turbocharger 1 Speed"},
    {kIntakeManifold1Temperature.spn, "Engine Intake Manifold 1 Temperature"},
    {106, "Engine Intake Air Pressure"},
    {107, "Engine Air Filter 1 Differential Pressure"},
    {108, "Barometric Pressure"},
    {109, "Engine Coolant Pressure"},
    {kEngineCoolantTemperature.spn, "Engine Coolant Temperature"},
    {111, "Engine Coolant Level"},
    {116, "Brake Application Pressure"},
    {117, "Brake Primary Pressure"},
    {118, "Brake Secondary Pressure"},
    {124, "Transmission Oil Level"},
    {126, "Transmission Filter Differential Pressure"},
    {127, "Transmission Oil Pressure"},
    {132, "Engine Intake Air Mass Flow Rate"},
    {157, "Engine Injector Metering Rail 1 Pressure"},
    {kKeyswitchBatteryPotential.spn, "Keyswitch Battery Potential"},
    {161, "Transmission Input Shaft Speed"},
    {162, "Transmission Requested Range"},
    {163, "Transmission Current Range"},
    {164, "Engine Injection Control Pressure"},
    {166, "Engine Rated Power"},
    {167, "Charging System Potential (Voltage)"},
    {kBatteryPotential.spn, "Battery Potential / Power Input 1"},
    {171, "Ambient Air Temperature"},
    {172, "Engine Air Inlet Temperature"},
    {173, "Engine Exhaust Gas Temperature"},
    {174, "Engine Fuel Temperature 1"},
    {175, "Engine Oil Temperature 1"},
    {176, "Engine Turbocharger Oil Temperature"},
    {kTransOilTemperature.spn, "Transmission Oil Temperature"},
    {182, "Engine Trip Fuel"},
    {kEngineFuelRate.spn, "Engine Fuel Rate"},
    {kInstantaneousFuelEconomy.spn, "Engine Instantaneous Fuel Economy"},
    {185, "Engine Average Fuel Economy"},
    {188, "Engine Speed At Idle, Point 1"},
    {189, "Engine Rated Speed"},
    {kEngineSpeed.spn, "Engine Speed"},
    {191, "Transmission Output Shaft Speed"},
    {kTripDistance.spn, "Trip Distance"},
    {kTotalVehicleDistance.spn, "Total Vehicle Distance"},
    {kEngineTotalHours.spn, "Engine Total Hours of Operation"},
    {249, "Engine Total Revolutions"},
    {250, "Engine Total Fuel Used"},
    {411, "Engine Exhaust Gas Recirculation 1 Differential Pressure"},
    {412, "Engine Exhaust Gas Recirculation 1 Temperature"},
    {kDriversDemandTorque.spn, "Driver's Demand Engine - Percent Torque"},
    {kActualEngineTorque.spn, "Actual Engine - Percent Torque"},
    {515, "Engine's Desired Operating Speed"},
    {521, "Brake Pedal Position"},
    {523, "Transmission Current Gear"},
    {524, "Transmission Selected Gear"},
    {560, "Transmission Driveline Engaged"},
    {561, "ASR Engine Control Active"},
    {562, "ASR Brake Control Active"},
    {563, "Anti-Lock Braking (ABS) Active"},
    {573, "Transmission Torque Converter Lockup Engaged"},
    {574, "Transmission Shift In Process"},
    {kCruiseControlActive.spn, "Cruise Control Active"},
    {597, "Brake Switch"},
    {598, "Clutch Switch"},
    {599, "Cruise Control Enable Switch"},
    {kRedStopLamp.spn, "Red Stop Lamp Status"},
    {kAmberWarningLamp.spn, "Amber Warning Lamp Status"},
    {627, "Power Supply"},
    {629, "Controller #1"},
    {630, "Calibration Memory"},
    {631, "Calibration Module"},
    {633, "Engine Fuel Actuator 1 Control Command"},
    {636, "Engine Position Sensor"},
    {637, "Engine Timing Sensor"},
    {639, "J1939 Network #1, Primary Vehicle Network"},
    {641, "Engine Variable Geometry Turbocharger Actuator #1"},
    {651, "Engine Injector Cylinder #01"},
    {652, "Engine Injector Cylinder #02"},
    {653, "Engine Injector Cylinder #03"},
    {654, "Engine Injector Cylinder #04"},
    {655, "Engine Injector Cylinder #05"},
    {656, "Engine Injector Cylinder #06"},
    {677, "Engine Starter Motor Relay"},
    {789, "Wheel Sensor ABS Axle 1 Left"},
    {790, "Wheel Sensor ABS Axle 1 Right"},
    {791, "Wheel Sensor ABS Axle 2 Left"},
    {792, "Wheel Sensor ABS Axle 2 Right"},
    {793, "Wheel Sensor ABS Axle 3 Left"},
    {794, "Wheel Sensor ABS Axle 3 Right"},
    {795, "Pressure Modulation Valve ABS Axle 1 Left"},
    {796, "Pressure Modulation Valve ABS Axle 1 Right"},
    {797, "Pressure Modulation Valve ABS Axle 2 Left"},
    {798, "Pressure Modulation Valve ABS Axle 2 Right"},
    {799, "Pressure Modulation Valve ABS Axle 3 Left"},
    {800, "Pressure Modulation Valve ABS Axle 3 Right"},
    {917, "High Resolution Total Vehicle Distance"},
    {975, "Estimated Percent Fan Speed"},
    {kProtectLamp.spn, "Protect Lamp Status"},
    {1081, "Engine Wait to Start Lamp"},
    {1087, "Service Brake Circuit 1 Air Pressure"},
    {1088, "Service Brake Circuit 2 Air Pressure"},
    {1127, "Engine Turbocharger 1 Boost Pressure"},
    {1136, "Engine ECU Temperature"},
    {1172, "Engine Turbocharger 1 Compressor Intake Temperature"},
    {1176, "Engine Turbocharger 1 Compressor Intake Pressure"},
    {1209, "Engine Exhaust Pressure 1"},
    {kMalfunctionIndicatorLamp.spn, "Malfunction Indicator Lamp Status"},
    {1239, "Engine Fuel Leakage 1"},
    {1243, "ABS Fully Operational"},
    {1347, "Engine Fuel Pump Pressurizing Assembly 1"},
    {1569, "Engine Protection Torque Derate"},
    {1624, "Tachograph Vehicle Speed"},
    {1639, "Fan Speed"},
    {1675, "Engine Starter Mode"},
    {1761, "Aftertreatment 1 Diesel Exhaust Fluid Tank Level"},
    {2629, "Engine Turbocharger 1 Compressor Outlet Temperature"},
    {2630, "Engine Charge Air Cooler 1 Outlet Temperature"},
    {2659, "Engine Exhaust Gas Recirculation 1 Mass Flow Rate"},
    {2791, "Engine Exhaust Gas Recirculation 1 Valve Control"},
    {3031, "Aftertreatment 1 Diesel Exhaust Fluid Tank Temperature"},
    {3216, "Aftertreatment 1 Intake NOx"},
    {3226, "Aftertreatment 1 Outlet NOx"},
    {3242, "Aftertreatment 1 Diesel Particulate Filter Intake Gas Temperature"},
    {3246, "Aftertreatment 1 Diesel Particulate Filter Outlet Gas Temperature"},
    {3251, "Aftertreatment 1 Diesel Particulate Filter Differential Pressure"},
    {3361, "Aftertreatment 1 Diesel Exhaust Fluid Dosing Unit"},
    {3480, "Aftertreatment 1 Fuel Pressure 1"},
    {3481, "Aftertreatment 1 Fuel Rate"},
    {3482, "Aftertreatment 1 Fuel Enable Actuator"},
    {3516, "Aftertreatment 1 Diesel Exhaust Fluid Concentration"},
    {3563, "Engine Intake Manifold #1 Absolute Pressure"},
    {3609, "Aftertreatment 1 Diesel Particulate Filter Intake Pressure"},
    {3610, "Aftertreatment 1 Diesel Particulate Filter Outlet Pressure"},
    {3697, "Diesel Particulate Filter Lamp Command"},
    {3698, "Exhaust System High Temperature Lamp Command"},
    {3700, "Aftertreatment Diesel Particulate Filter Active Regeneration Status"},
    {3719, "Aftertreatment 1 Diesel Particulate Filter Soot Load Percent"},
    {3720, "Aftertreatment 1 Diesel Particulate Filter Ash Load Percent"},
    {3936, "Aftertreatment Diesel Particulate Filter System"},
    {4094, "NOx limits exceeded due to Insufficient Reagent Quality"},
    {4096, "NOx limits exceeded due to Empty Reagent Tank"},
    {4334, "Aftertreatment 1 Diesel Exhaust Fluid Doser 1 Absolute Pressure"},
    {4360, "Aftertreatment 1 SCR Intake Gas Temperature"},
    {4363, "Aftertreatment 1 SCR Outlet Gas Temperature"},
    {4364, "Aftertreatment 1 SCR Conversion Efficiency"},
    {4765, "Aftertreatment 1 Diesel Oxidation Catalyst Intake Gas Temperature"},
    {4766, "Aftertreatment 1 Diesel Oxidation Catalyst Outlet Gas Temperature"},
    {5246, "Aftertreatment SCR Operator Inducement Severity"},
};
// clang-format on

std::string Numbered(const char* what, uint32_t n) {
  // Builds the fallback name from a label and the number in decimal, separated by one space. For
  // example, ControllerName(34) finds no entry, because the address table jumps from 33 to 36, and
  // returns "Source 34".
  return std::string(what) + ' ' + std::to_string(n);
}

}  // namespace

// Gives callers the whole SPN table to iterate. The span views storage with static lifetime, so it
// stays valid for the whole program. Entries come in ascending SPN order, the same order SpnName's
// binary search depends on.
std::span<const NamedSpn> SpnNames() {
  // The array converts to a span of its full length, so the span's size follows the table as
  // entries are added.
  return kSpns;
}

// Exposes the address table declared in Addresses.h through the same kind of static-lifetime span.
// The table is sorted by address, the order ControllerName depends on.
std::span<const NamedAddress> AddressNames() {
  return kAddressNames;
}

// The span has exactly kFailureModeCount (32) entries, and each entry's index is its FMI. Indices
// 22 to 30 all read "Reserved for SAE assignment".
std::span<const char* const> FailureModeTexts() {
  return kFailureModes;
}

// Defines the lookup that Diagnostics.h declares.
const char* FailureModeText(unsigned fmi) {
  // The size check is the only bound needed, because an unsigned FMI cannot be negative. For
  // example, 31 gives "Condition exists", while 32 or anything larger gives the empty string
  // rather than reading past the array.
  return fmi < std::size(kFailureModes) ? kFailureModes[fmi] : "";
}

// Always returns a name: the table's text for a listed address, or "Source" plus the number for
// any other.
std::string ControllerName(uint8_t address) {
  // Binary search, which is correct only while kAddressNames stays sorted ascending by address.
  // The comparator takes the table entry first and the searched address second, the argument order
  // lower_bound passes. A new entry placed out of order can make the search miss entries around
  // it.
  const auto it = std::lower_bound(std::begin(kAddressNames), std::end(kAddressNames), address,
                                   [](const NamedAddress& a, uint8_t x) { return a.address < x; });
  // lower_bound returns the first entry whose address is not below the one sought, which may be a
  // higher address, so equality must be checked. For example, 254 matches "Null Address", while
  // 255 (the global address) runs to the end of the table.
  if (it != std::end(kAddressNames) && it->address == address) return it->name;
  // Both misses land here: 34, which points at 36, and 255, which points past the end. They become
  // "Source 34" and "Source 255".
  return Numbered("Source", address);
}

// Follows the same pattern as ControllerName, over kSpns, with "SPN" plus the number as the
// fallback.
std::string SpnName(uint32_t spn) {
  // Relies on kSpns being sorted by SPN. This includes the rows whose numbers come from catalogue
  // constants, so each of those must sit where its constant's value falls in the order. A row out
  // of place can hide itself or its neighbours from the search.
  const auto it = std::lower_bound(std::begin(kSpns), std::end(kSpns), spn,
                                   [](const NamedSpn& a, uint32_t x) { return a.spn < x; });
  // The equality check separates an exact hit from the next higher SPN. For example, 249 returns
  // "Engine Total Revolutions", while 250 stops at its own row and 251 runs on to 411 and misses.
  if (it != std::end(kSpns) && it->spn == spn) return it->name;
  // SPN 0 and kMaxSpn (524287), the DM1 "no active faults" fillers, have no rows. They come out as
  // "SPN 0" and "SPN 524287", the same as any other unlisted number.
  return Numbered("SPN", spn);
}

}  // namespace dashvell::j1939
