// Checks of a capture through dashvell-decode, for the suites that run the
// gateway: a number from the decoder's JSON, and the values a capture must
// decode to.
#pragma once

#include <initializer_list>
#include <string>

#include "tests/support/ProgramRun.h"

namespace dashvell::testing {

// The number after "key": in json; -99999 when the key is missing.
double JsonNumber(const std::string& json, const std::string& key);

// A value dashvell-decode's JSON must hold: exactly, or within tolerance.
struct Decoded {
  const char* key;
  double value;
  double tolerance = 0;
};

// Runs dashvell-decode on capture and checks every value (test failures that
// show the JSON, not an abort).
void ExpectDecodes(const std::string& capture, std::initializer_list<Decoded> values);

}  // namespace dashvell::testing
