/*
 * Parses the dashboard's arguments against one table of options that also produces the --help
 * text, so the order of the table is the order of the help. Each entry's handler writes its piece
 * of CommandLine or sets the error; the parser finds the entry, takes its argument if it has one
 * and calls the handler. Once every argument is read, checks across options reject combinations
 * such as --bitrate without --slcan. Only then does the parsed rate and request setting reach the
 * BusSource.
 */
#include "app/CommandLine.h"

#include <functional>
#include <string_view>

#include "bus/SlcanProtocol.h"

namespace dashvell {
namespace {

// One option: its name, the word its argument stands for (none: a switch),
// its help, and what it does to the command line; a handler that returns
// false has set the error.
struct Option {
  const char* name;
  const char* argument;
  const char* help;
  std::function<bool(CommandLine&, const std::string&, std::string&)> apply;
};

// Each source option goes through here, so a second one is refused whichever comes first: "--can
// can0 --candump x.log" fails on --candump.
bool SetSource(CommandLine& line, BusKind kind, const std::string& address, std::string& error) {
  if (line.bus) {
    error = "only one of --can, --slcan and --candump";
    return false;
  }
  // A fresh BusSource, so bit rate and listen-only start at their defaults until
  // ParseCommandLine's checks after the loop copy in the given values.
  line.bus = BusSource{};
  line.bus->kind = kind;
  line.bus->address = address;
  return true;
}

// A function-local static, built on first use and shared by the parser and the help text.
const std::vector<Option>& Options() {
  static const std::vector<Option> options = {
      {"--can", "[PLUGIN:]IFACE",
       "read a CAN interface through Qt SerialBus: a SocketCAN interface such as can0, or "
       "another plugin's, such as virtualcan:can0",
       [](CommandLine& l, const std::string& a, std::string& e) {
         return SetSource(l, BusKind::kQtCanBus, a, e);
       }},
      {"--slcan", "DEVICE",
       "read a serial-line CAN adapter (Lawicel protocol), such as /dev/ttyACM0",
       [](CommandLine& l, const std::string& a, std::string& e) {
         return SetSource(l, BusKind::kSlcan, a, e);
       }},
      {"--bitrate", "RATE",
       "with --slcan: auto (the default: 250k, 500k, 125k and 1M in turn, listening, until "
       "frames arrive), 125k, 250k, 500k or 1M",
       [](CommandLine& l, const std::string& a, std::string& e) {
         // auto only sets the flag; bitrateGiven keeps any earlier value, and the last --bitrate
         // decides autoBitrate.
         if (a == "auto") {
           l.autoBitrate = true;
           return true;
         }
         // Rates are looked up by name in the slcan protocol's table; the error lists that table's
         // names.
         const auto rate = SlcanBitrateNamed(a);
         if (!rate) {
           e = "--bitrate takes auto, " + SlcanBitrateNames() + ", not " + a;
           return false;
         }
         l.autoBitrate = false;
         l.bitrateGiven = *rate;
         return true;
       }},
      {"--candump", "FILE|-",
       "read candump lines (-L or its screen format) from FILE, a named pipe or standard input",
       [](CommandLine& l, const std::string& a, std::string& e) {
         return SetSource(l, BusKind::kCandump, a, e);
       }},
      {"--allow-requests", nullptr,
       "on a CAN adapter, claim a J1939 address and then ask for engine hours once a second; "
       "without it nothing is ever sent",
       [](CommandLine& l, const std::string&, std::string&) {
         // A switch: the handler ignores the empty value the parser passes.
         l.allowRequests = true;
         return true;
       }},
      {"--record", "FILE",
       "write every frame from the source, as it arrives, to FILE as a candump -L log; the file "
       "is whole when the window closes, and on SIGTERM, SIGINT or SIGHUP, which then close it",
       [](CommandLine& l, const std::string& a, std::string&) {
         l.recordPath = a;
         return true;
       }},
      {"--dbc", "FILE",
       "decode the Live Data window's messages with this J1939 DBC file; repeat it for more, a "
       "later file's message replacing an earlier one's with the same identifier. For this run "
       "instead of the files the window's menu chose",
       [](CommandLine& l, const std::string& a, std::string&) {
         // Each --dbc appends, keeping command-line order so a later file can replace an earlier
         // file's message.
         l.dbcFiles.push_back(a);
         return true;
       }},
      {"--live-data", nullptr, "open the Live Data window with the dashboard",
       [](CommandLine& l, const std::string&, std::string&) {
         l.openLiveData = true;
         return true;
       }},
      {"--open", "FILE",
       "play FILE, a recording (a candump -L log, candump's screen output or a capture of the "
       "gateway's stream), instead of the live source; the source opens when the playback is "
       "closed",
       [](CommandLine& l, const std::string& a, std::string&) {
         l.openPath = a;
         return true;
       }},
  };
  return options;
}

// `text` in lines of at most `width` characters, each after `indent`.
std::string Wrapped(std::string_view text, size_t indent, size_t width) {
  // Greedy wrapping: words are added to `line` until the next would push it past `width`, then the
  // line is flushed with its indent.
  std::string out, line;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find(' ', start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view word = text.substr(start, end - start);
    // With width 72, a line of 70 characters and a 3-letter word would reach 74, so the line is
    // written and the word starts the next; a single word longer than 72 still gets a line of its
    // own.
    if (!line.empty() && line.size() + 1 + word.size() > width) {
      out.append(indent, ' ').append(line).append("\n");
      line.clear();
    }
    if (!line.empty()) line += ' ';
    line.append(word);
    // Steps past the space; after the last word this passes text.size() and ends the loop.
    start = end + 1;
  }
  if (!line.empty()) out.append(indent, ' ').append(line).append("\n");
  return out;
}

}  // namespace

std::optional<CommandLine> ParseCommandLine(const std::vector<std::string>& args,
                                            std::string& error) {
  CommandLine line;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // Help is noted but parsing goes on, so a bad option elsewhere is still reported as an error.
    if (arg == "--help" || arg == "-h") {
      line.help = true;
      continue;
    }
    const Option* option = nullptr;
    // Only an exact match counts: "--can=can0" is an unknown option.
    for (const Option& o : Options()) {
      if (arg == o.name) option = &o;
    }
    if (!option) {
      error = "unknown option " + arg;
      return std::nullopt;
    }
    std::string value;
    if (option->argument) {
      if (i + 1 >= args.size()) {
        error = arg + " needs " + option->argument;
        return std::nullopt;
      }
      // The next argument is taken as the value whatever it looks like: "--record --can" records
      // to a file named "--can".
      value = args[++i];
    }
    if (!option->apply(line, value, error)) return std::nullopt;
  }
  // Only a named rate sets bitrateGiven, so "--bitrate auto" passes without --slcan.
  if (line.bitrateGiven && (!line.bus || line.bus->kind != BusKind::kSlcan)) {
    error = "--bitrate goes with --slcan";
    return std::nullopt;
  }
  if (line.bus) {
    if (line.bitrateGiven) line.bus->bitrate = *line.bitrateGiven;
    // Listen-only is the default; only --allow-requests lets the source send.
    line.bus->listenOnly = !line.allowRequests;
  } else if (line.allowRequests) {
    error = "--allow-requests goes with --can or --slcan";
    return std::nullopt;
  }
  if (!line.openPath.empty() && !line.recordPath.empty()) {
    error = "--record records a live source, not a playback: not with --open";
    return std::nullopt;
  }
  // bus is present here: allowRequests without a source already returned at the check above.
  if (line.allowRequests && line.bus->kind == BusKind::kCandump) {
    error = "--allow-requests goes with --can or --slcan: candump cannot send";
    return std::nullopt;
  }
  return line;
}

std::string CommandLineHelp() {
  std::string text =
      "usage: dashvell [OPTION...]\n"
      "The instrument panel. Without a source option it opens the J1939-to-serial\n"
      "gateway on the serial port the settings file names (the Change button's\n"
      "dialog chooses another source).\n\n"
      "Options:\n";
  // Each option gives a two-space head line, with its argument word if it takes one, followed by
  // its help wrapped to 72 characters at a six-space indent.
  for (const Option& o : Options()) {
    std::string head = std::string("  ") + o.name;
    if (o.argument) head.append(" ").append(o.argument);
    text.append(head).append("\n").append(Wrapped(o.help, 6, 72));
  }
  // --help and -h are handled in the parser, not the table, so their line is added by hand.
  text.append("  --help\n      this text\n");
  return text;
}

}  // namespace dashvell
