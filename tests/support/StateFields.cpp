/*
 * Looks fields up by name in the VehicleState field table and drives their Set and Get. An unknown
 * name records a nonfatal gtest failure, and that entry is skipped while the others still apply.
 */
#include "tests/support/StateFields.h"

#include <gtest/gtest.h>

#include <cstring>

namespace dashvell::testing {
namespace {

const StateField* FieldNamed(const char* name) {
  for (const StateField& f : StateFields()) {
    if (std::strcmp(f.name, name) == 0) return &f;
  }
  ADD_FAILURE() << "VehicleState has no field " << name;
  return nullptr;
}

}  // namespace

void SetFields(VehicleState& state, std::initializer_list<FieldValue> values) {
  for (const FieldValue& v : values) {
    if (const StateField* f = FieldNamed(v.name)) f->Set(state, v.value);
  }
}

void ExpectFields(const VehicleState& state, std::initializer_list<FieldValue> values) {
  for (const FieldValue& v : values) {
    const StateField* f = FieldNamed(v.name);
    if (f == nullptr) continue;
    // Running the expected value through the field's own Set makes the comparison after the same
    // conversion the state applies.
    VehicleState expected;
    f->Set(expected, v.value);
    EXPECT_EQ(f->Get(state), f->Get(expected)) << v.name;
  }
}

}  // namespace dashvell::testing
