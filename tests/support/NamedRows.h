// Table-driven tests: each row of a parameter table carries a name, and both
// the test's name and gtest's printout of the row use it.
#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace dashvell {

template <typename Row>
requires requires(const Row& r) {
  r.name;
}
void PrintTo(const Row& row, std::ostream* os) {
  *os << row.name;
}

// Name generator for INSTANTIATE_TEST_SUITE_P: the row's own name.
struct RowName {
  template <typename Row>
  std::string operator()(const ::testing::TestParamInfo<Row>& row) const {
    return std::string(row.param.name);
  }
};

}  // namespace dashvell
