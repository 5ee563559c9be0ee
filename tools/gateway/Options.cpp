/*
 * Parses the gateway's command line into GatewayOptions. The loop reads each flag and its value,
 * lets a repeated flag's last value win, and counts output and source flags. The checks after the
 * loop then reject combinations that do not fit together, reporting through error with nullopt.
 * PhaseTable and GatewayHelp build the text printed for --phases and --help, the latter with
 * figures from MeasureLayout.
 */
#include "tools/gateway/Options.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <sstream>

#include "core/j1939/ParameterGroups.h"
#include "tools/gateway/LayoutFigures.h"
#include "tools/gateway/Scenario.h"

namespace dashvell {
namespace {

// The whole string must be consumed, so "2s" fails. from_chars accepts neither leading white space
// nor a plus sign, so " 2" and "+2" fail too, and the isfinite test refuses "inf" and "nan".
bool Number(const std::string& s, double& v) {
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  return ec == std::errc() && end == s.data() + s.size() && std::isfinite(v);
}

}  // namespace

std::optional<GatewayOptions> ParseGatewayOptions(const std::vector<std::string>& args,
                                                  std::string& error) {
  GatewayOptions o;
  // Counting each output and source flag, rather than remembering only the last, lets the checks
  // after the loop refuse "--pty a --write b" or "--replay x --can y".
  int outputs = 0;
  int sources = 0;
  // Held until the loop ends because these apply only to an --slcan bridge, which may be given
  // after them.
  std::optional<SlcanBitrate> bitrate;
  bool listenOnly = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Advances i past the value so it is not read as the next flag. A flag given last, with no
    // value, sets error.
    auto value = [&](std::string& v) {
      if (i + 1 >= args.size()) {
        error = a + " needs a value";
        return false;
      }
      v = args[++i];
      return true;
    };
    // Rejects values below min with a message naming the flag, the expected kind and the text
    // given, such as "--rate needs a number of records a second, not "0"".
    auto number = [&](double& v, double min, const char* what) {
      std::string s;
      if (!value(s)) return false;
      if (!Number(s, v) || v < min) {
        error = a + " needs " + what + ", not \"" + s + "\"";
        return false;
      }
      return true;
    };
    std::string s;
    double d = 0;
    if (a == "--help" || a == "-h") {
      o.help = true;
    } else if (a == "--phases") {
      o.phases = true;
    } else if (a == "--pty" || a == "--device" || a == "--write" || a == "--can-out") {
      // A later output flag overwrites path and output, but the outputs count still refuses the
      // run.
      if (!value(o.path)) return std::nullopt;
      o.output = a == "--pty"      ? GatewayOptions::Output::kPty
                 : a == "--device" ? GatewayOptions::Output::kDevice
                 : a == "--write"  ? GatewayOptions::Output::kWrite
                                   : GatewayOptions::Output::kCanOut;
      ++outputs;
    } else if (a == "--can" || a == "--slcan" || a == "--candump") {
      BusSource b;
      if (!value(b.address)) return std::nullopt;
      b.kind = a == "--can"     ? BusKind::kQtCanBus
               : a == "--slcan" ? BusKind::kSlcan
                                : BusKind::kCandump;
      // A second bridge flag replaces the first, and the sources count catches it after the loop.
      o.bridge = b;
      ++sources;
    } else if (a == "--bitrate") {
      if (!value(s)) return std::nullopt;
      const std::optional<SlcanBitrate> rate = SlcanBitrateNamed(s);
      if (!rate) {
        error = "--bitrate is one of " + SlcanBitrateNames() + ", not \"" + s + "\"";
        return std::nullopt;
      }
      bitrate = *rate;
    } else if (a == "--listen-only") {
      listenOnly = true;
    } else if (a == "--replay") {
      if (!value(s)) return std::nullopt;
      o.replay = s;
      ++sources;
    } else if (a == "--speed") {
      // number admits 0 for a minimum of 0, so the check below refuses a zero factor separately.
      if (!number(o.speed, 0, "a positive factor")) return std::nullopt;
      if (o.speed <= 0) {
        error = "--speed needs a positive factor";
        return std::nullopt;
      }
    } else if (a == "--loop") {
      o.loop = true;
    } else if (a == "--rate") {
      if (!number(o.rate, 1, "a number of records a second")) return std::nullopt;
    } else if (a == "--silent-after") {
      if (!number(d, 0, "seconds")) return std::nullopt;
      o.silentAfter = d;
    } else if (a == "--silence-for") {
      if (!number(o.silenceFor, 0, "seconds")) return std::nullopt;
    } else if (a == "--duration") {
      if (!number(d, 0, "seconds")) return std::nullopt;
      o.duration = d;
    } else if (a == "--log-commands") {
      if (!value(s)) return std::nullopt;
      o.logCommands = s;
    } else if (a == "--noise") {
      // The round trip through unsigned refuses fractions: for "--noise 2.5", unsigned gives 2 and
      // 2.0 differs from 2.5. When number has already set its own message, as for "-1", that
      // message is kept.
      if (!number(d, 0, "a number of bytes") || d != double(unsigned(d)) || d > 1000) {
        if (error.empty()) error = "--noise needs a whole number of bytes, 0 to 1000";
        return std::nullopt;
      }
      o.noise = unsigned(d);
    } else if (a == "--hold") {
      if (!value(s)) return std::nullopt;
      // Only a phase name that PhaseEnd knows is accepted, so --hold fails here rather than at run
      // time.
      if (!PhaseEnd(s)) {
        error = "--hold: no phase \"" + s + "\" (see --phases)";
        return std::nullopt;
      }
      o.hold = s;
    } else {
      error = "unknown argument \"" + a + "\" (see --help)";
      return std::nullopt;
    }
  }
  // --help and --phases return at once, skipping every combination check, so they work with any
  // other flags.
  if (o.help || o.phases) return o;
  if (outputs != 1) {
    error = "give exactly one of --pty LINK, --device PATH, --write FILE, --can-out IFACE";
    return std::nullopt;
  }
  const bool canOut = o.output == GatewayOptions::Output::kCanOut;
  // The record cap depends on the output: frames on a CAN bus have one limit, records on the
  // serial line another.
  if (canOut ? o.rate > kMaxCanFramesPerSecond : o.rate > kMaxRecordsPerSecond) {
    error = canOut ? "--rate with --can-out is at most 8000, about what a 1 Mbit/s bus carries"
                   : "--rate is at most 576, what 115200 baud carries in 20-byte records";
    return std::nullopt;
  }
  // With --can-out, a source other than --replay can only be a bridge. --can-out with both
  // --replay and --can passes here and is refused by the sources check below.
  if (canOut && sources > 0 && !o.replay) {
    error = "--can-out sends the built-in drive or a --replay, not a bridge";
    return std::nullopt;
  }
  if (canOut && (o.noise > 0 || o.logCommands)) {
    error = "--noise and --log-commands belong to a serial line, not --can-out";
    return std::nullopt;
  }
  // On a bus no "AT ST1" arrives to end a silence, so only a positive --silence-for can bring the
  // frames back.
  if (canOut && o.silentAfter && o.silenceFor <= 0) {
    error = "--silent-after with --can-out needs --silence-for: no \"AT ST1\" brings a bus back";
    return std::nullopt;
  }
  if (sources > 1) {
    error = "give at most one of --replay, --can, --slcan, --candump";
    return std::nullopt;
  }
  // --bitrate and --listen-only are checked only after the loop, where the source's kind is
  // finally known.
  const bool slcan = o.bridge && o.bridge->kind == BusKind::kSlcan;
  if ((bitrate || listenOnly) && !slcan) {
    error = "--bitrate and --listen-only belong to --slcan (a SocketCAN interface has its own)";
    return std::nullopt;
  }
  if (slcan) {
    // Without --bitrate, an slcan bridge opens at the J1939 bit rate.
    o.bridge->bitrate = bitrate.value_or(kJ1939Bitrate);
    o.bridge->listenOnly = listenOnly;
  }
  // A bridge relays the bus's own traffic and timing, so the drive-only options are refused.
  if (o.bridge && (o.rate > 0 || o.hold)) {
    error = "--rate and --hold play the built-in drive, not a bridge";
    return std::nullopt;
  }
  if (o.replay && (o.rate > 0 || o.hold)) {
    error = "--rate and --hold play the built-in drive, not a --replay";
    return std::nullopt;
  }
  // Comparing against 1 means an explicit "--speed 1" without --replay is accepted.
  if (!o.replay && (o.loop || o.speed != 1)) {
    error = "--loop and --speed belong to --replay";
    return std::nullopt;
  }
  // A looping replay never reaches its end, so a file capture needs --duration to stop.
  if (o.output == GatewayOptions::Output::kWrite && o.loop && !o.duration) {
    error = "--write with --loop needs --duration";
    return std::nullopt;
  }
  return o;
}

// Each row's start is the running sum of the earlier phases' seconds: phases of 30 s and 60 s
// start at 0 s and 30 s. Rows longer than the 200-byte buffer are cut short by snprintf.
std::string PhaseTable() {
  std::ostringstream s;
  char line[200];
  std::snprintf(line, sizeof line, "  %-32s %6s %6s %5s %5s %5s %5s %5s\n", "phase", "start", "rpm",
                "mph", "cool", "oil", "boost", "volts");
  s << line;
  double t = 0;
  for (const Phase& p : ScenarioPhases()) {
    // The precision argument passes the name's length, so the name is printed from data() without
    // needing a terminating null.
    std::snprintf(line, sizeof line, "  %-32.*s %5.0fs %6.0f %5.0f %5.0f %5.0f %5.0f %5.1f\n",
                  int(p.name.size()), p.name.data(), t, p.rpm, p.mph, p.coolantF, p.oilPsi,
                  p.boostPsi, p.volts);
    s << line;
    t += p.seconds;
  }
  // ScenarioLoopSeconds is printed with the stream's default formatting, not the table's fixed
  // widths.
  s << "  (values at each phase's end; the drive loops after " << ScenarioLoopSeconds() << " s)\n";
  return s.str();
}

// The PGNs in the text are streamed from the j1939 constants between the raw string pieces, so the
// help follows those values.
std::string GatewayHelp() {
  // The figures are measured on every call, so printing help encodes the drive's records each
  // time.
  const LayoutFigures f = MeasureLayout();
  std::ostringstream s;
  s << R"(usage: dashvell-gateway (--pty LINK | --device PATH | --write FILE |
                        --can-out [PLUGIN:]IFACE) [options]

Plays a J1939-to-serial gateway: relays CAN frames as 20-byte records at
115200 baud and answers the dashboard's text commands. The frames come from a
built-in drive, a candump log, or a real CAN adapter (a bridge); with
--can-out the drive's or the log's frames go on a CAN bus instead.

Where it talks (exactly one):
  --pty LINK        create a pseudo-terminal (115200 baud, raw) and make LINK,
                    for example ports/COM1 beside the dashboard, a symbolic
                    link to it; the link goes away on exit, SIGINT and SIGTERM.
                    A LINK that exists is replaced only when it is a link
                    that dangles or names a pseudo-terminal (an earlier
                    run's); anything else, such as a COM1 bound to a real
                    adapter, is refused.
  --device PATH     use a real serial port (a null-modem cable to another PC)
  --write FILE      write the stream to FILE, as if "AT ST1" had arrived, for
                    --duration seconds (default one loop of the drive) or until
                    the replay ends; a capture for dashvell-decode
  --can-out [PLUGIN:]IFACE
                    no serial line: put the frames themselves on a CAN bus
                    through Qt SerialBus, a SocketCAN interface such as vcan0
                    or another plugin's, such as virtualcan:can0 (Qt's virtual
                    bus: no hardware, no root), for a dashboard that opens the
                    bus itself (dashvell --can virtualcan:can0). The drive or
                    the replay starts when the bus takes frames and runs for
                    --duration seconds, to the replay's end or until stopped;
                    a J1939 request for HOURS to the engine is answered as the
                    engine would. It plays a truck: never on a truck's bus

What it streams:
  (default)         a built-in drive at the broadcast rates of real trucks:
                    EEC1 every 20 ms; EEC2, CCVS, LFE every 100 ms; ET1,
                    EFL/P1, IC1, DD, VEP1, OI, VD, transmission fluids and DM1
                    from engine, transmission and brakes every second; from
                    first gear to the water in fuel phase DM1 from the
                    exhaust emission controller (SA 61) and the cab
                    controller (SA 49) as interleaved BAMs
  --phases          list the drive's phases and exit
  --hold PHASE      stream the drive frozen at the end of PHASE
  --rate N          N records a second of the drive's mix (1 to 576, what
                    115200 baud carries; with --can-out 1 to 8000, about a
                    1 Mbit/s bus at full load), for load tests
  --replay LOG      a can-utils candump log ("candump -L" lines
                    "(ts) iface ID#DATA") with its original timing; 11-bit,
                    remote, error and CAN FD frames are skipped, a malformed
                    line is reported once with its line number and skipped
  --speed X         replay X times as fast
  --loop            start the log again after its end
  --duration S      with --write or --can-out: seconds of stream

Bridges from a real CAN adapter (29-bit frames relayed as they arrive):
  --can [PLUGIN:]IFACE
                    a CAN interface through Qt SerialBus: a SocketCAN
                    interface, for example can0 (PEAK, Kvaser, CANable with
                    gs_usb; bring it up first with
                    "sudo ip link set can0 up type can bitrate 250000"), or
                    one of another Qt plugin, for example virtualcan:can0
  --slcan DEVICE    a serial-line CAN adapter (Lawicel protocol: CANable,
                    USBtin), for example /dev/ttyACM0; the bridge sends "C",
                    the bit rate ("S5") and "O" to open the channel; an
                    adapter that refuses one (BELL) is treated as one that
                    went away (see below)
  --bitrate RATE    with --slcan: 125k, 250k (default, J1939), 500k or 1M
  --listen-only     with --slcan: open the channel listen-only ("L"); the
                    bridge then sends nothing on the bus
  --candump FILE|-  candump lines as they arrive (-L lines or its screen
                    format), for example
                    candump -L can0 | dashvell-gateway --candump - --pty LINK
                    (the time stamps are not replayed)
  "AT EH" sends a J1939 request for HOURS (PGN )"
    << j1939::kRequest.pgn << " asking for " << j1939::kHours.pgn << R"() on the bus
  where the adapter can send, and the engine's answer is relayed; "AT RV" gets
  no answer, as a bridge has no voltage input of its own (choose the J1939
  voltmeter on the dashboard). An adapter that goes away is reported once;
  with --pty or --device it is opened again every second and the stream goes
  on; with --write the run ends with its source (or after --duration).

Link loss:
  --silent-after S  S seconds after streaming began, fall silent once (nothing
                    is sent or answered); the next "AT ST1" brings it back
  --silence-for D   stay silent at least D seconds, ignoring "AT ST1" (default 0);
                    with --can-out the frames return after D seconds

Faults and observation:
  --noise N         N random bytes of line noise after every record (the
                    stream writer does not know them, as with real noise)
  --log-commands F  append every line received to F as "SECONDS LINE", the
                    seconds counted from the start of the program

Commands (CR LF or CR ends a line; either case):
  AT ST1            start streaming (nothing is sent before it)
  AT EH             one HOURS record (PGN )"
    << j1939::kHours.pgn << R"(); in a replay the log's last
  AT RV             the gateway's input voltage, "AT DV=12.6V" CR LF
  other AT lines    "OK" CR LF; anything else: no answer

Record layout (bytes 0..19; the receiver reads only 5..8 and 10..17):
  0       sequence number, one up per record
  1..3    'D' 'V' 'G' (stepped on when that would let a shifted window pass)
  4       adjust: bytes 0..4 sum to 0x6B x sequence (mod 256)
  5       identifier bits 28..21 (priority, EDP, DP, PF bits 7..5)
  6       bits 7..5: PF bits 4..2; bits 4..2: zero; bits 1..0: PF bits 1..0
  7       PS (destination address or group extension)
  8       SA (source address)
  9       adjust: bytes 0..9 sum to 0x9D x sequence
  10..17  J1939 data bytes 1..8 (0xFF where the CAN frame was shorter)
  18      adjust: bytes 0..18 sum to 0x35 x sequence
  19      checksum: the 20 bytes sum to 0 modulo 256
  The receiver tries its checksum at every byte. A window shifted k bytes into
  the next record sums to the difference of the two records' k-byte prefix
  sums; the adjust bytes make those step with the sequence number, and the
  stream writer, which knows what it sent before, moves bytes 1..4, 9 and 18
  off any value that would still let a window ending in the new record pass.
  A text reply goes out after one lead byte chosen the same way for the
  windows that end inside the text (the receiver restarts its line at "AT ").
)";
  // The measured figures are appended after the fixed text, one per line, with two decimals each.
  char line[512];
  std::snprintf(line, sizeof line,
                "  Shifted windows that pass, per 1000 records of the drive (%zu records):\n"
                "    this stream:                          %.2f\n"
                "    the same records encoded one by one:  %.2f\n"
                "    free bytes all zero, for comparison:  %.2f\n",
                f.records, f.streamPer1000, f.statelessPer1000, f.zeroFreeBytesPer1000);
  s << line;
  return s.str();
}

}  // namespace dashvell
