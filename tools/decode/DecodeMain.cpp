// dashvell-decode: replays a capture of the gateway's serial stream through
// the dashboard's receive stream and prints what it decoded as JSON; with
// --signals, every signal that the user's DBC files decode in a capture or a
// candump log, a line of JSON per frame.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "core/ReceiveStream.h"
#include "core/TroubleCodeTracker.h"
#include "core/VehicleState.h"
#include "core/dbc/DbcReader.h"
#include "tools/decode/SignalDecode.h"
#include "tools/decode/StateJson.h"

namespace {

// The short form, printed on standard error after every command-line problem by Usage; kHelp opens
// with the same two lines.
constexpr const char kUsage[] =
    "usage: dashvell-decode [--each] [FILE | -]\n"
    "       dashvell-decode --dbc DBC [--dbc DBC ...] --signals [FILE | -]\n";

constexpr const char kHelp[] =
    R"(usage: dashvell-decode [--each] [FILE | -]
       dashvell-decode --dbc DBC [--dbc DBC ...] --signals [FILE | -]

Reads the raw bytes of a capture of the gateway's serial stream (as saved by
any terminal program, or written by dashvell-gateway --write) from FILE, or
from standard input when FILE is "-" or absent, and hands every byte, in
order, to the same receive stream the dashboard uses, with self-test off.

Prints one line of JSON on standard output: every field the receive path
writes, by its name in the vehicle state (engineSpeedKrpm ... totalDistanceMiles,
canVolts, the six lamp flags, waterInFuel, cruiseActive, frameSeen, hoursSeen,
adcVolts, adcReplyCount, adcReplySeen), then "frames", the number of 20-byte
windows that passed the checksum and were decoded, then "troubleCodes": the
active trouble codes (DM1, single frames and whole BAM transfers) of every
controller whose last DM1 holds any, sources in ascending order, each
source's codes in the order of its last complete DM1 message:
  "troubleCodes":[{"source":0,"spn":110,"fmi":16,"cm":0,"oc":1},...]
source is the J1939 source address, spn the suspect parameter number, fmi
the failure mode, cm the conversion method bit and oc the occurrence count;
[] when no controller reports a code. No time is taken from the capture, so
nothing times out: a controller's codes stand until its next DM1. Values print as the stored
float or double widened to double, in the shortest text that reads back to
that double (a float 12.3 prints 12.300000190734863); flags and counters
print as integers. Nothing is ever cleared: the values are what the stream
left after the last byte.

  --each   print such a line after every decoded window instead of once at
           the end (nothing when no window passes)

With --signals it prints instead, for every frame that a message of the
DBC files decodes, one line of JSON:
  {"n":N,"id":"18FEF100","pgn":65265,"sa":0,"message":"CCVS1",
   "signals":{"WheelBasedVehicleSpeed":56.3,"ParkingBrakeSwitch":"n/a"}}
FILE is then a capture of the gateway's stream as above, or a candump log,
either "candump -L" lines or candump's screen format (with or without its
time stamps), told apart by their content. N is the frame's position among
all frames of the input, from 1: a capture's decoded records, a log's frame
lines (11-bit, remote, error and CAN FD frames count but are not decoded).
A frame matches the DBC message with its exact 29-bit identifier, else the
first with its PGN and source address, else the first with its PGN.
Messages longer than 8 bytes come whole from transfers (BAM, and connection
mode between two controllers): their line follows that of the frame that
completed the transfer, with that frame's N and the identifier the message
would have as a frame, at its DBC message's priority. A log's time stamps
time the transfers out; a capture has none, so nothing times out. Signals
appear in the message's order, multiplexed ones only when selected, as
numbers in the shortest text that reads back as the same double, or as
"n/a" and "error" for J1939's reserved ranges.

  --dbc DBC  a J1939 DBC file, with --signals; repeat it for more, a later
             file's message replacing an earlier one's with the same
             identifier. A line a file cannot be read by is a warning on
             standard error, and the rest of the file loads
  --signals  print the signals of the DBC files instead of the state
  --help     this text

Exit status: 0 on success; 1 when the input or a DBC file cannot be read
or the output cannot be written (one line on standard error naming the
file and the reason); 2 for a wrong command line.
)";

// Prints the problem, then the short usage, on standard error and returns 2, the status for a
// wrong command line, so each caller in main can return its result directly.
int Usage(const std::string& problem) {
  std::fprintf(stderr, "dashvell-decode: %s\n%s", problem.c_str(), kUsage);
  return 2;
}

// Every chunk of the input as it is read: read() rather than stdio, so that
// a live pipe is decoded as bytes come. False, with the error said, when
// the input cannot be read.
template <typename Each>
bool ReadAll(int in, const char* name, Each&& each) {
  // One read's worth is handed to each at a time, so a chunk boundary can fall anywhere inside a
  // record or a line; whatever each feeds must carry its state from one call to the next.
  unsigned char chunk[1 << 16];
  for (;;) {
    const ssize_t n = ::read(in, chunk, sizeof chunk);
    // A read interrupted by a signal before any byte came is tried again rather than reported as a
    // failure.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      std::fprintf(stderr, "dashvell-decode: cannot read %s: %s\n", name, std::strerror(errno));
      return false;
    }
    // Zero bytes is the end of the file, or the writer closing the pipe: the only way out of the
    // loop besides an error.
    if (n == 0) return true;
    each(chunk, size_t(n));
  }
}

// True only when the whole line and its newline went into stdout's buffer; an error that shows
// only when the buffer is flushed is caught by the caller's fflush.
bool PrintLine(const std::string& line) {
  return std::fwrite(line.data(), 1, line.size(), stdout) == line.size() &&
         std::fputc('\n', stdout) != EOF;
}

}  // namespace

int main(int argc, char** argv) {
  bool each = false;
  bool signals = false;
  std::vector<std::filesystem::path> dbcFiles;
  const char* path = nullptr;
  // Arguments are taken in order: --help ends the program with status 0 as soon as it is reached,
  // but a bad argument before it returns 2 first.
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      std::fputs(kHelp, stdout);
      return 0;
    }
    if (arg == "--each") {
      each = true;
    } else if (arg == "--signals") {
      signals = true;
    } else if (arg == "--dbc") {
      if (i + 1 >= argc) return Usage("--dbc needs a DBC file");
      dbcFiles.emplace_back(argv[++i]);
    } else if (arg.size() > 1 && arg[0] == '-') {
      return Usage("unknown option " + std::string(arg));
    } else if (path) {
      return Usage("only one input file");
    } else {
      path = argv[i];
    }
  }
  // The combinations are checked only after every argument is read, so the order of --signals,
  // --dbc and --each on the line does not matter.
  if (signals && dbcFiles.empty()) return Usage("--signals needs at least one --dbc DBC");
  if (!signals && !dbcFiles.empty()) return Usage("--dbc goes with --signals");
  if (signals && each) return Usage("--each and --signals do not go together");

  dashvell::dbc::Database db;
  // The first file that cannot be read ends the program with status 1 and its error; lines a file
  // could not parse are only warnings, printed below once every file has loaded.
  for (const auto& result : dashvell::dbc::LoadDbcFiles(db, dbcFiles)) {
    if (!result.read) {
      std::fprintf(stderr, "dashvell-decode: %s\n", result.error.c_str());
      return 1;
    }
  }
  for (const auto& warning : db.Warnings())
    std::fprintf(stderr, "dashvell-decode: warning: %s\n", warning.ToString().c_str());

  // No path and "-" both mean standard input; fromStdin also decides whether the descriptor is
  // closed at the end.
  const bool fromStdin = !path || std::string_view(path) == "-";
  const char* name = fromStdin ? "standard input" : path;

  // A directory opens here without error; its failure, "Is a directory", comes from the first read
  // inside ReadAll and still exits 1.
  const int in = fromStdin ? STDIN_FILENO : ::open(path, O_RDONLY | O_CLOEXEC);
  if (in < 0) {
    std::fprintf(stderr, "dashvell-decode: cannot read %s: %s\n", name, std::strerror(errno));
    return 1;
  }

  // Once an output call fails, written stays false and the && skips every later write, while the
  // input is still read to its end; the failure is reported only after that.
  bool written = true;
  bool read = true;
  if (signals) {
    dashvell::SignalDecoder decoder(
        db, [&](const std::string& line) { written = written && PrintLine(line); });
    read = ReadAll(in, name, [&](const unsigned char* bytes, size_t n) {
      decoder.Feed(std::span<const uint8_t>(bytes, n));
      // Flushed after every chunk, so the lines of a live pipe appear as their bytes are decoded
      // rather than when stdout's buffer fills.
      written = written && std::fflush(stdout) == 0;
    });
    // Called when the input has ended, also after a read error, and before the tally of malformed
    // lines is looked at.
    decoder.Finish();
    // Only the count and the first bad line with its problem are reported, in one line, however
    // many lines were skipped.
    if (const dashvell::LineTally& bad = decoder.Malformed(); bad.count > 0) {
      std::fprintf(stderr,
                   "dashvell-decode: %zu malformed line(s) of %s skipped, the first: %s (%s)\n",
                   bad.count, name, bad.first.c_str(), bad.problem.c_str());
    }
  } else {
    dashvell::VehicleState state;
    dashvell::FrameDispatch dispatch(state);
    const dashvell::TroubleCodeTracker& codes = dispatch.Codes();
    dashvell::ReceiveStream stream(state, dispatch);
    read = ReadAll(in, name, [&](const unsigned char* bytes, size_t n) {
      for (size_t i = 0; i < n; ++i) {
        // The count is compared around each byte: a change means that byte completed a window that
        // passed the checksum, the moment --each prints the state.
        const uint64_t before = dispatch.FramesDecoded();
        stream.ReceiveByte(bytes[i]);
        if (each && dispatch.FramesDecoded() != before) {
          written =
              written && PrintLine(dashvell::StateJson(state, dispatch.FramesDecoded(), codes));
        }
      }
      // Lines of --each go out once per chunk read, not once per line.
      if (each) written = written && std::fflush(stdout) == 0;
    });
    // Without --each the one line is printed only when the whole input was read; after a read
    // error standard output stays empty.
    if (read && !each)
      written = PrintLine(dashvell::StateJson(state, dispatch.FramesDecoded(), codes));
  }
  // Standard input is left open.
  if (!fromStdin) ::close(in);
  // ReadAll has already said why, so this exits 1 with no further message.
  if (!read) return 1;

  // The final fflush also catches a write error still waiting in stdio's buffer.
  if (!written || std::fflush(stdout) != 0) {
    std::fprintf(stderr, "dashvell-decode: cannot write standard output: %s\n",
                 std::strerror(errno));
    return 1;
  }
  return 0;
}
