// Table-driven tests: each row of a parameter table derives from NamedRow, and
// both the test's name (RowName) and gtest's printout of the row use its name.
// Rows stay aggregates, so `{"Name", field, ...}` tables keep compiling: the
// first value initialises the name by brace elision.
#pragma once

#include <gtest/gtest.h>

#include <concepts>
#include <ostream>
#include <string>

namespace dashvell {

struct NamedRow {
  const char* name;
};

// Found by argument-dependent lookup through the base class, from whatever
// namespace the row is declared in (the tests' anonymous ones included). It
// is a template constrained to rows so that it is preferred to gtest's own
// catch-all PrintTo, which would otherwise print the row's bytes.
template <std::derived_from<NamedRow> Row>
void PrintTo(const Row& row, std::ostream* os) {
  *os << row.name;
}

// Name generator for INSTANTIATE_TEST_SUITE_P: the row's own name.
struct RowName {
  template <std::derived_from<NamedRow> Row>
  std::string operator()(const ::testing::TestParamInfo<Row>& row) const {
    return std::string(row.param.name);
  }
};

}  // namespace dashvell
