// fuzz_bridge_seeds DIR: writes what an slcan adapter and candump (-L and
// its screen format) send for two seconds of the simulated gateway's drive,
// with the adapter's answers, skipped frame kinds and noise among them, so
// the line readers' fuzzer starts from every kind of line.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bus/CandumpLines.h"
#include "bus/SlcanProtocol.h"
#include "tools/gateway/FrameSource.h"

namespace {

using namespace dashvell;

std::vector<CanFrame> Drive(double seconds) {
  std::vector<CanFrame> frames;
  MakeScenarioSource({})->Collect(seconds, frames);
  return frames;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: fuzz_bridge_seeds DIR\n");
    return 2;
  }
  const std::filesystem::path dir = argv[1];
  std::filesystem::create_directories(dir);
  const std::vector<CanFrame> frames = Drive(2.0);

  std::string slcan = "\r\r\r";  // the answers to C, Sn and O
  std::string candump;
  std::string screen;
  for (size_t i = 0; i < frames.size(); ++i) {
    CanFrame f = frames[i];
    f.length = uint8_t(1 + i % 8);
    f.timestampUs = 1700000000000000 + i * 10000;
    std::string line = SlcanFrameLine(f);
    if (i % 3 == 0) line.insert(line.size() - 1, "1A2B");  // a time stamp
    slcan += line;
    candump += CandumpLineOf(f) + "\n";
    // candump's screen format, with and without -t a.
    char head[48];
    std::snprintf(head, sizeof head, "%s  can0  %08X   [%u] ", i % 2 ? "(1700000000.250000)" : "",
                  unsigned(f.id), unsigned(f.length));
    screen += head;
    for (size_t b = 0; b < f.length; ++b) {
      char byte[4];
      std::snprintf(byte, sizeof byte, " %02X", unsigned(f.data[b]));
      screen += byte;
    }
    screen += "\n";
    if (i % 50 == 0) {
      slcan += "t1238112233445566778\rR18FEF1000\rZ\r\a";
      candump += "(1700000000.000000) can0 123#1122\n(1700000000.000000) can0 18FEF100#R\n";
      screen += "  can0  123   [2]  11 22\n  can0  18FEF100   [8]  remote request\n";
    }
  }
  // Pieces of about a hundred lines keep the inputs short.
  auto write = [&](const std::string& name, const std::string& text) {
    for (size_t at = 0, n = 0; at < text.size(); at += 3000, ++n) {
      std::ofstream(dir / (name + "-" + std::to_string(n)), std::ios::binary)
          << text.substr(at, 3000);
    }
  };
  write("slcan", slcan);
  write("candump", candump);
  write("screen", screen);
  return 0;
}
