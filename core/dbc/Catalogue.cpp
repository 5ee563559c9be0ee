/*
 * Builds a DBC-style database describing the J1939 groups the panel knows, once, on first use.
 * Each group in j1939::kParameterGroups becomes one message, with its identifier from the null
 * address, its acronym and its J1939 name. That message then takes the parameters and status
 * fields whose PGN matches the group's. CatalogueDatabase returns the same object on every call,
 * and CatalogueGroup looks up one of its messages by PGN.
 */
#include "core/dbc/Catalogue.h"

#include <cctype>
#include <string>

#include "core/J1939Raw.h"
#include "core/dbc/SignalDecoding.h"
#include "core/j1939/Diagnostics.h"
#include "core/j1939/Frame.h"
#include "core/j1939/Identifier.h"
#include "core/j1939/Names.h"
#include "core/j1939/Parameters.h"

namespace dashvell::dbc {
namespace {

namespace j = j1939;

// The name of each group the catalogue lists, as J1939-71, -73, -21 and
// -81 give it.
struct NamedGroup {
  // A reference, so that GroupName can match by the group object's address.
  const j::ParameterGroup& group;
  const char* name;
};

const NamedGroup kGroupNames[] = {
    {j::kEec2, "Electronic Engine Controller 2"},
    {j::kEec1, "Electronic Engine Controller 1"},
    {j::kVd, "Vehicle Distance"},
    {j::kHours, "Engine Hours, Revolutions"},
    {j::kEt1, "Engine Temperature 1"},
    {j::kEflP1, "Engine Fluid Level/Pressure 1"},
    {j::kCcvs, "Cruise Control/Vehicle Speed"},
    {j::kLfe, "Fuel Economy (Liquid)"},
    {j::kIc1, "Inlet/Exhaust Conditions 1"},
    {j::kVep1, "Vehicle Electrical Power 1"},
    {j::kTrf1, "Transmission Fluids 1"},
    {j::kDd, "Dash Display"},
    {j::kOi, "Operator Indicators"},
    {j::kDm1, "Active Diagnostic Trouble Codes"},
    {j::kRequest, "Request"},
    {j::kTpCm, "Transport Protocol - Connection Management"},
    {j::kTpDt, "Transport Protocol - Data Transfer"},
    {j::kAddressClaimed, "Address Claimed"},
    {j::kEbc1, "Electronic Brake Controller 1"},
    {j::kEtc1, "Electronic Transmission Controller 1"},
    {j::kTco1, "Tachograph"},
};

const char* GroupName(const j::ParameterGroup& group) {
  for (const NamedGroup& g : kGroupNames) {
    // Matched by the object's address, not by PGN or acronym.
    if (&g.group == &group) return g.name;
  }
  // A group missing from kGroupNames gets an empty comment.
  return "";
}

// The parameters and status fields the catalogue describes, in the order
// of their groups' bytes.
const j::Parameter* const kParameters[] = {
    &j::kAcceleratorPedalPosition1,
    &j::kEnginePercentLoad,
    &j::kDriversDemandTorque,
    &j::kActualEngineTorque,
    &j::kEngineSpeed,
    &j::kEngineControllingAddress,
    &j::kTripDistance,
    &j::kTotalVehicleDistance,
    &j::kEngineTotalHours,
    &j::kEngineCoolantTemperature,
    &j::kEngineOilPressure,
    &j::kWheelBasedVehicleSpeed,
    &j::kEngineFuelRate,
    &j::kInstantaneousFuelEconomy,
    &j::kBoostPressure,
    &j::kIntakeManifold1Temperature,
    &j::kBatteryPotential,
    &j::kKeyswitchBatteryPotential,
    &j::kTransOilTemperature,
    &j::kFuelLevel1,
};

// A status field with the texts of its states 00 and 01 (10 and 11 are
// J1939's error and not available, which every 2-bit signal reads as such).
struct StatusRow {
  const j::StatusField& field;
  const char* zero;
  const char* one;
};

const StatusRow kStatusFields[] = {
    {j::kCruiseControlActive, "off", "on"},
    {j::kWaterInFuelIndicator, "off", "on"},
    {j::kProtectLamp, "off", "on"},
    {j::kAmberWarningLamp, "off", "on"},
    {j::kRedStopLamp, "off", "on"},
    {j::kMalfunctionIndicatorLamp, "off", "on"},
    {j::kFlashProtectLamp, "slow flash", "fast flash"},
    {j::kFlashAmberWarningLamp, "slow flash", "fast flash"},
    {j::kFlashRedStopLamp, "slow flash", "fast flash"},
    {j::kFlashMalfunctionIndicatorLamp, "slow flash", "fast flash"},
};

// Every status field is a 2-bit signal.
constexpr uint32_t kStatusLength = 2;

// A signal name from the SPN's name: its letters and digits
// ("Wheel-Based Vehicle Speed" is WheelBasedVehicleSpeed).
std::string SignalName(uint32_t spn) {
  std::string name;
  for (const char c : j::SpnName(spn)) {
    // Spaces, hyphens and other punctuation are dropped. The cast keeps isalnum defined for bytes
    // above 127.
    if (std::isalnum(static_cast<unsigned char>(c))) name += c;
  }
  return name;
}

Signal Named(uint32_t spn) {
  Signal s;
  s.name = SignalName(spn);
  // The comment keeps the SPN's name as written, punctuation included.
  s.comment = j::SpnName(spn);
  s.spn = spn;
  return s;
}

Signal SignalOf(const j::Parameter& p) {
  Signal s = Named(p.spn);
  // DBC start bits count from 0, while firstByte counts from 1: a parameter at byte 4 starts at
  // bit 24.
  s.startBit = uint32_t(p.at.firstByte - 1) * 8;
  s.length = uint32_t(p.at.width) * 8;
  s.factor = p.resolution;
  s.offset = p.offset;
  // The range runs from raw 0 to the largest usable raw value of the width, both scaled by the
  // same factor and offset.
  s.minimum = p.offset;
  s.maximum = MaxUsableRaw(p.at.width) * p.resolution + p.offset;
  s.unit = p.unit;
  return s;
}

Signal SignalOf(const StatusRow& row) {
  const j::StatusField& f = row.field;
  Signal s = Named(f.spn);
  // byte and firstBit both count from 1, so a field at byte 1, bit 3 starts at bit 2.
  s.startBit = uint32_t(f.byte - 1) * 8 + uint32_t(f.firstBit - 1);
  s.length = kStatusLength;
  // Only states 00 and 01 are in range and named.
  s.maximum = 1;
  s.values = {{0, row.zero}, {1, row.one}};
  return s;
}

Database Build() {
  Database db;
  for (const j::ParameterGroup* g : j::kParameterGroups) {
    Message m;
    m.id = j::IdentifierOf(*g, j::kNullAddress);
    m.extended = true;
    m.name = g->acronym;
    m.comment = GroupName(*g);
    m.size = kMaxCanDataLength;
    for (const j::Parameter* p : kParameters) {
      // Parameters come first, in the order of kParameters, then status fields, in the order of
      // kStatusFields.
      if (p->pgn == g->pgn) m.signals.push_back(SignalOf(*p));
    }
    for (const StatusRow& row : kStatusFields) {
      if (row.field.pgn == g->pgn) m.signals.push_back(SignalOf(row));
    }
    // Each signal's decodable flag is what PlaceSignal reports for it within the message's size.
    for (Signal& s : m.signals) s.decodable = PlaceSignal(s, m.size);
    db.Put(std::move(m));
  }
  // Called once, after every message has been put.
  db.Reindex();
  return db;
}

}  // namespace

const Database& CatalogueDatabase() {
  // Built on the first call; later calls return the same database.
  static const Database db = Build();
  return db;
}

const Message* CatalogueGroup(uint32_t pgn) {
  for (const Message& m : CatalogueDatabase().Messages()) {
    // A linear search in which the first message with that PGN wins; nullptr means the catalogue
    // has no such group.
    if (m.Pgn() == pgn) return &m;
  }
  return nullptr;
}

}  // namespace dashvell::dbc
