/*
 * Runs the decoder on a capture and checks numbers read from its JSON, exactly when the tolerance
 * is 0, else within it.
 */
#include "tools/gateway/tests/Decoded.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace dashvell::testing {

double JsonNumber(const std::string& json, const std::string& key) {
  const size_t at = json.find("\"" + key + "\":");
  if (at == std::string::npos) return -99999;
  // Parsing starts past the two quotes and the colon around the key, hence the key's size plus 3.
  return std::strtod(json.c_str() + at + key.size() + 3, nullptr);
}

void ExpectDecodes(const std::string& capture, std::initializer_list<Decoded> values) {
  const Shelled d = Shell(std::string(DASHVELL_DECODE) + " " + capture);
  ASSERT_EQ(d.status, 0) << d.out;
  for (const Decoded& v : values) {
    if (v.tolerance == 0) {
      EXPECT_EQ(JsonNumber(d.out, v.key), v.value) << v.key << " in " << d.out;
    } else {
      EXPECT_NEAR(JsonNumber(d.out, v.key), v.value, v.tolerance) << v.key << " in " << d.out;
    }
  }
}

}  // namespace dashvell::testing
