// fuzz_dbc_seeds DIR: writes small DBC files for the reader's fuzzer, from
// the generator the tests and benches use, so that the search starts from
// every statement and every kind of signal the reader knows, with LF and
// CR LF, in UTF-8 and Latin-1. Each stays within fuzz/run's 4096 bytes.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/dbc/sample/GeneratedDbc.h"

namespace {

struct Seed {
  const char* name;
  dashvell::dbc::DbcShape shape;
};

// Message 0 is plain Intel, 1 PDU1, 3 Motorola, 5 multiplexed, 11 Motorola
// with a float and a double in 16 bytes.
const Seed kSeeds[] = {
    {"plain", {.messages = 2, .first = 0}},
    {"motorola-crlf", {.messages = 1, .first = 3, .crlf = true}},
    {"multiplexed", {.messages = 1, .first = 5}},
    {"floats-latin1", {.messages = 1, .first = 11, .latin1 = true}},
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: fuzz_dbc_seeds DIR\n");
    return 2;
  }
  const std::filesystem::path dir = argv[1];
  std::filesystem::create_directories(dir);
  for (const Seed& seed : kSeeds) {
    const std::string text = dashvell::dbc::GeneratedDbc(seed.shape);
    std::ofstream out(dir / seed.name, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out.flush()) {
      std::fprintf(stderr, "fuzz_dbc_seeds: cannot write %s\n", seed.name);
      return 1;
    }
    if (text.size() > 4096)
      std::fprintf(stderr, "fuzz_dbc_seeds: %s is %zu bytes\n", seed.name, text.size());
  }
  return 0;
}
