// What the decode tool's suites share: dashvell-decode run with arguments
// and an input on its standard input, its status and its two outputs apart,
// and the temporary files that takes.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "tests/support/ProgramRun.h"

namespace dashvell::decode_test {

struct Result {
  int status = -1;
  std::string out, err;
};

// ctest runs every test as its own process, several at once: each process
// keeps its files apart by its pid.
inline std::string TempPath(const std::string& name) {
  return ::testing::TempDir() + std::to_string(::getpid()) + "-" + name;
}

inline std::string WriteTemp(const std::string& name, const std::string& bytes) {
  const std::string path = TempPath(name);
  std::ofstream(path, std::ios::binary) << bytes;
  return path;
}

// A path in single quotes, one word for the shell. Built by appending: GCC 12
// at -O3 reports a false -Wrestrict (an error in the strict build) where a
// literal is put before a temporary string ("'" + path()).
inline std::string Quoted(const std::string& path) {
  std::string quoted = "'";
  quoted += path;
  quoted += '\'';
  return quoted;
}

// Runs dashvell-decode with `args` (already quoted for the shell) and
// `input` on standard input.
inline Result RunDecode(const std::string& args, const std::string& input = "") {
  const std::string in = WriteTemp("decode-in.bin", input);
  const std::string out = TempPath("decode-out.txt"), err = TempPath("decode-err.txt");
  const std::string cmd = Quoted(DASHVELL_DECODE) + " " + args + " < " + Quoted(in) + " > " +
                          Quoted(out) + " 2> " + Quoted(err);
  Result r;
  const int raw = std::system(cmd.c_str());
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  r.out = dashvell::testing::ReadFile(out);
  r.err = dashvell::testing::ReadFile(err);
  return r;
}

}  // namespace dashvell::decode_test
