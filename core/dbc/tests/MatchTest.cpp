// J1939 matching of frames to DBC messages: the exact 29-bit identifier,
// else the same PGN and source address, else the first message with the
// same PGN; a PDU1 group's destination is no part of its PGN. Identifiers
// are taken apart by hand in each row's comment.
#include <gtest/gtest.h>

#include <string>

#include "core/dbc/tests/DbcTestHelpers.h"
#include "tests/support/NamedRows.h"

namespace dashvell::dbc {
namespace {

using dashvell::PrintTo;  // names the rows in gtest's printouts
using testing::Loaded;
using testing::WarningsText;

// In file order:
//   PgnFirst  0x0CFEF1FE: priority 3, PGN 65265 (0xFEF1), source 254
//   FromZero  0x18FEF100: priority 6, PGN 65265, source 0
//   FromThree 0x18FEF103: priority 6, PGN 65265, source 3
//   PropA     0x18EF00F9: PGN 61184 (0xEF00, PDU1, to 0), source 249
//   Standard  0x123, an 11-bit identifier
constexpr const char kMessages[] = R"(BO_ 2365518334 PgnFirst: 8 X
BO_ 2566844672 FromZero: 8 X
BO_ 2566844675 FromThree: 8 X
BO_ 2565800185 PropA: 8 X
BO_ 291 Standard: 8 X
)";

struct MatchCase : NamedRow {
  uint32_t canId;
  const char* message;  // nullptr: none
  MatchRule rule;
};

const MatchCase kMatches[] = {
    {"ExactIdentifier", 0x18FEF100, "FromZero", MatchRule::kIdentifier},
    {"ExactIdentifierOfAnotherSource", 0x18FEF103, "FromThree", MatchRule::kIdentifier},
    // Priority 3 from source 0: FromZero's PGN and source, though PgnFirst
    // comes first in the file.
    {"PgnAndSourceAtAnotherPriority", 0x0CFEF100, "FromZero", MatchRule::kPgnAndSource},
    // From source 0x55, which no message names: the first with PGN 65265.
    {"FirstWithThePgn", 0x18FEF155, "PgnFirst", MatchRule::kPgn},
    // PDU1 to destination 0x17 from 249: PGN 61184 whatever the destination.
    {"Pdu1ToAnotherDestination", 0x18EF17F9, "PropA", MatchRule::kPgnAndSource},
    {"Pdu1FromAnotherSource", 0x18EF1733, "PropA", MatchRule::kPgn},
    // The extended flag some sources leave on is no part of the identifier.
    {"ExtendedFlagIgnored", 0x98FEF100, "FromZero", MatchRule::kIdentifier},
    {"UnknownPgn", 0x18FEF200, nullptr, MatchRule::kNone},
    // A J1939 frame never matches an 11-bit message, not even one with the
    // same number: 0x123 as a 29-bit identifier is PGN 0 (PDU1, PF 0, to
    // destination 1) from source 0x23.
    {"StandardMessagesTakeNoPart", 0x123, nullptr, MatchRule::kNone},
};

class Matching : public ::testing::TestWithParam<MatchCase> {};

TEST_P(Matching, ByJ1939Rules) {
  const MatchCase& c = GetParam();
  const Database db = Loaded(kMessages);
  ASSERT_TRUE(db.Warnings().empty()) << WarningsText(db);
  const Match m = db.Find(c.canId);
  EXPECT_EQ(m.rule, c.rule);
  if (c.message == nullptr) {
    EXPECT_FALSE(m);
  } else {
    ASSERT_TRUE(m);
    EXPECT_EQ(m.message->name, c.message);
  }
}

INSTANTIATE_TEST_SUITE_P(Match, Matching, ::testing::ValuesIn(kMatches), RowName());

// A transport message has a PGN and a sender: the same rules without the
// identifier.
struct GroupCase : NamedRow {
  uint32_t pgn;
  uint8_t source;
  const char* message;
  MatchRule rule;
};

const GroupCase kGroups[] = {
    {"PgnAndSource", 65265, 0, "FromZero", MatchRule::kPgnAndSource},
    {"FirstWithThePgn", 65265, 0x55, "PgnFirst", MatchRule::kPgn},
    // 61184 + 0x17: a PDU1 PGN announced with a destination byte.
    {"Pdu1DestinationIgnored", 61184 + 0x17, 249, "PropA", MatchRule::kPgnAndSource},
    {"UnknownPgn", 65266, 0, nullptr, MatchRule::kNone},
};

class GroupMatching : public ::testing::TestWithParam<GroupCase> {};

TEST_P(GroupMatching, ByPgnAndSource) {
  const GroupCase& c = GetParam();
  const Database db = Loaded(kMessages);
  const Match m = db.FindGroup(c.pgn, c.source);
  EXPECT_EQ(m.rule, c.rule);
  if (c.message == nullptr) {
    EXPECT_FALSE(m);
  } else {
    ASSERT_TRUE(m);
    EXPECT_EQ(m.message->name, c.message);
  }
}

INSTANTIATE_TEST_SUITE_P(Match, GroupMatching, ::testing::ValuesIn(kGroups), RowName());

TEST(Match, AnEmptyDatabaseMatchesNothing) {
  EXPECT_FALSE(Database().Find(0x18FEF100));
}

TEST(Match, TheIndexFollowsALaterLoad) {
  Database db;
  LoadDbcText(db, "BO_ 2566844672 First: 8 X\n", "a.dbc");
  EXPECT_EQ(db.Find(0x18FEF155).message->name, "First");
  LoadDbcText(db, "BO_ 2566844672 Replaced: 8 X\nBO_ 2566844757 From55: 8 X\n", "b.dbc");
  // 2566844757 is 0x98FEF155.
  EXPECT_EQ(db.Find(0x18FEF100).message->name, "Replaced");
  EXPECT_EQ(db.Find(0x18FEF155).message->name, "From55");
  db.Clear();
  EXPECT_FALSE(db.Find(0x18FEF100));
}

}  // namespace
}  // namespace dashvell::dbc
