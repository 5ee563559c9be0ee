// The J1939 catalogue of core/j1939/ as a Database, so that one decoder
// serves it and a user's DBC files alike: every parameter group the
// catalogue knows is a message named by its acronym, with its J1939 name as
// comment; every parameter and two-bit status field it describes is a
// signal of its group, at the catalogue's position, with its resolution,
// offset, metric unit and SPN, named after the SPN's name. Messages carry
// the null source address, so frames match them by PGN from any source.
#pragma once

#include <cstdint>

#include "core/dbc/Database.h"

namespace dashvell::dbc {

// Built on first use, then shared; never changes.
const Database& CatalogueDatabase();

// The catalogue's message for a PGN, or nullptr.
const Message* CatalogueGroup(uint32_t pgn);

}  // namespace dashvell::dbc
