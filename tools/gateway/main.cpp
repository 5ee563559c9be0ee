// dashvell-gateway: plays the J1939-to-serial gateway on this machine, on a
// pseudo-terminal, a real serial port or into a capture file, with frames of
// its built-in drive, of a candump log or of a real CAN adapter; or puts the
// drive's or the log's frames on a CAN bus itself.
#include <poll.h>
#include <unistd.h>

#include <QCoreApplication>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "bus/BusSource.h"
#include "bus/CandumpReplay.h"
#include "bus/QtCanAdapter.h"
#include "core/GatewayProtocol.h"
#include "tools/gateway/Bridge.h"
#include "tools/gateway/CanOutSession.h"
#include "tools/gateway/FrameSource.h"
#include "tools/gateway/GatewaySession.h"
#include "tools/gateway/LoopWait.h"
#include "tools/gateway/Options.h"
#include "tools/gateway/PtyLink.h"
#include "tools/gateway/Scenario.h"

namespace dashvell {
namespace {

volatile std::sig_atomic_t gStop = 0;
void OnSignal(int) {
  gStop = 1;
}

void CatchSignals() {
  struct sigaction sa {};
  sa.sa_handler = OnSignal;
  sigemptyset(&sa.sa_mask);
  for (int s : {SIGINT, SIGTERM, SIGHUP}) sigaction(s, &sa, nullptr);
  std::signal(SIGPIPE, SIG_IGN);
}

std::unique_ptr<FrameSource> MakeSource(const GatewayOptions& o) {
  if (o.replay) {
    auto replay = std::make_unique<CandumpReplay>(
        *o.replay, o.speed, o.loop, [path = *o.replay](size_t line, std::string_view problem) {
          std::cerr << "dashvell-gateway: " << path << ":" << line << ": " << problem
                    << "; line skipped\n";
        });
    if (const OpenResult opened = replay->Open(); !opened.ok()) {
      std::cerr << "dashvell-gateway: " << opened.error << "\n";
      return nullptr;
    }
    return MakeReplaySource(std::move(replay));
  }
  ScenarioOptions so;
  so.recordsPerSecond = o.rate;
  if (o.hold) so.holdAt = PhaseEnd(*o.hold);
  return MakeScenarioSource(so);
}

// A capture is written as if "AT ST1" had arrived.
void StartStreaming(GatewaySession& session) {
  for (char c : kStreamStartCommand) session.Receive(uint8_t(c), 0);
}

int FinishCapture(std::ofstream& out, const GatewayOptions& o, const GatewaySession& session) {
  out.close();
  if (!out) {
    std::cerr << "dashvell-gateway: writing " << o.path << " failed\n";
    return 1;
  }
  std::cerr << "dashvell-gateway: wrote " << session.RecordsSent() << " records to " << o.path
            << "\n";
  return 0;
}

std::ofstream& Append(std::ofstream& out, const std::vector<uint8_t>& bytes) {
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  return out;
}

// A capture of the drive or a log needs no clock: time steps on by a
// millisecond at a time.
int WriteCapture(const GatewayOptions& o, GatewaySession& session) {
  std::ofstream out(o.path, std::ios::binary | std::ios::trunc);
  if (!out) {
    std::cerr << "dashvell-gateway: cannot write " << o.path << "\n";
    return 1;
  }
  const double end = o.duration ? *o.duration : o.replay ? 1e300 : ScenarioLoopSeconds();
  StartStreaming(session);
  for (long ms = 0; double(ms) / 1000 <= end && !gStop; ++ms) {
    session.Tick(double(ms) / 1000);
    Append(out, session.TakeOutput());
    if (session.SourceEnded()) break;
  }
  return FinishCapture(out, o, session);
}

// A bridge's capture runs on the real clock, as the frames arrive, until the
// adapter's input ends or goes away, or --duration has passed.
int WriteBridgeCapture(const GatewayOptions& o, GatewaySession& session, Bridge& bridge) {
  std::ofstream out(o.path, std::ios::binary | std::ios::trunc);
  if (!out) {
    std::cerr << "dashvell-gateway: cannot write " << o.path << "\n";
    return 1;
  }
  const auto start = std::chrono::steady_clock::now();
  auto now = [&] {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  };
  if (!bridge.Start(now())) return 1;
  StartStreaming(session);
  LoopWait waiter(bridge.adapter().OnEventLoop());
  while (!gStop) {
    double t = now();
    if (o.duration && t >= *o.duration) break;
    const double wait = o.duration ? std::min(0.1, *o.duration - t) : 0.1;
    pollfd p{bridge.fd(), POLLIN, 0};
    const int r = waiter.Wait({&p, 1}, int(wait * 1000) + 1);
    if (r < 0 && errno != EINTR) break;
    if (r > 0 || bridge.Woken()) bridge.OnReady(now());
    session.Tick(now());
    const std::vector<uint8_t> bytes = session.TakeOutput();
    // On disk as it arrives: a capture of a live bus is read while it grows.
    if (!bytes.empty()) Append(out, bytes).flush();
    if (session.SourceEnded()) break;
  }
  return FinishCapture(out, o, session);
}

// The frames on a CAN bus: from the moment the bus first takes frames until
// --duration has passed, the replay has ended or a signal came. A bus that
// cannot be opened, or goes away, is reported once and opened again every
// second; the drive runs on meanwhile and what falls due then is lost.
int SendOnBus(const GatewayOptions& o, CanOutSession& session) {
  BusSource where;
  where.kind = BusKind::kQtCanBus;
  where.address = o.path;
  const std::unique_ptr<BusAdapter> bus = MakeBusAdapter(where);
  bool woken = false;
  bus->SetWakeUp([&woken] { woken = true; });
  LoopWait waiter(true);
  using Clock = std::chrono::steady_clock;
  auto seconds = [](Clock::duration d) { return std::chrono::duration<double>(d).count(); };
  std::optional<Clock::time_point> start;  // the source's time 0
  std::optional<Clock::time_point> lastTry;
  bool open = false;
  bool reportedLoss = false;
  size_t sent = 0;
  size_t refused = 0;
  std::vector<CanFrame> frames;
  auto put = [&](const CanFrame& f) {
    if (bus->Send(f)) {
      ++sent;
    } else {
      ++refused;
    }
  };
  while (!gStop) {
    const Clock::time_point now = Clock::now();
    if (!open && (!lastTry || now - *lastTry >= std::chrono::seconds(1))) {
      lastTry = now;
      const OpenResult opened = bus->Open();
      open = opened.ok();
      if (!open && !reportedLoss) {
        std::cerr << "dashvell-gateway: " << opened.error;
        if (opened.status == OpenStatus::kNever) {
          std::cerr << "\n";
          return 1;
        }
        std::cerr << "; trying again every second\n";
        reportedLoss = true;
      }
    }
    const bool ready = open && !bus->Connecting();
    if (ready && !start) {
      start = now;
      std::cerr << "dashvell-gateway: sending on " << bus->Name() << "\n";
    } else if (ready && reportedLoss) {
      std::cerr << "dashvell-gateway: the " << bus->Name() << " is back\n";
    }
    if (ready) reportedLoss = false;
    if (start) {
      const double t = seconds(now - *start);
      if (o.duration && t >= *o.duration) break;
      const bool wasSilent = session.Silent();
      frames.clear();
      session.Tick(t, frames);
      if (session.Silent() != wasSilent) {
        std::cerr << (session.Silent() ? "dashvell-gateway: link lost (silent)\n"
                                       : "dashvell-gateway: link back\n");
      }
      // Not open, the frames due are lost: the truck runs on.
      if (ready) {
        for (const CanFrame& f : frames) put(f);
      }
      if (session.Ended()) {
        std::cerr << "dashvell-gateway: the replay has ended\n";
        break;
      }
    }
    pollfd none{-1, 0, 0};
    waiter.Wait({&none, 1}, 5);
    if (!open || !woken) continue;
    woken = false;
    frames.clear();
    const ReadOutcome r = bus->Read(frames);
    for (const CanFrame& f : frames) {
      if (!start) break;
      if (const std::optional<CanFrame> answer = session.Receive(f, seconds(Clock::now() - *start)))
        put(*answer);
    }
    if (r.status != ReadStatus::kOk) {
      bus->Close();
      open = false;
      lastTry = Clock::now();
      if (!reportedLoss) {
        std::cerr << "dashvell-gateway: the " << bus->Name()
                  << " went away; opening it again every second\n";
        reportedLoss = true;
      }
    }
  }
  // The device writes on the event loop: let it send the last frames.
  const Clock::time_point end = Clock::now() + std::chrono::milliseconds(100);
  while (open && Clock::now() < end) {
    pollfd none{-1, 0, 0};
    waiter.Wait({&none, 1}, 10);
  }
  std::cerr << "dashvell-gateway: sent " << sent << " frames";
  if (refused > 0) std::cerr << "; the bus took " << refused << " others not";
  std::cerr << "\n";
  return 0;
}

// bridge: the session's source when it is one, else null.
int Serve(const GatewayOptions& o, GatewaySession& session, Bridge* bridge) {
  SerialEnd end;
  std::string error;
  const bool pty = o.output == GatewayOptions::Output::kPty;
  if (!(pty ? end.OpenPty(o.path, error) : end.OpenDevice(o.path, error))) {
    std::cerr << "dashvell-gateway: " << error << "\n";
    return 1;
  }
  std::cerr << "dashvell-gateway: listening on " << o.path << "; waiting for \""
            << WithoutLineEnd(kStreamStartCommand) << "\"\n";
  const auto start = std::chrono::steady_clock::now();
  auto now = [&] {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  };
  if (bridge && !bridge->Start(now())) return 1;
  LoopWait waiter(bridge && bridge->adapter().OnEventLoop());
  // The drive and a replay are due on the clock; a bridge's frames wake the
  // loop themselves.
  const int pollMs = bridge ? 100 : 5;
  // A bridge takes the bus's frames in batches: after a read its side of the
  // loop rests this long while commands still wake it at once. A busy bus
  // then costs fifty wake-ups a second instead of one for every frame (576 a
  // second at line rate), and a frame is at most 20 ms later on the line, a
  // fifth of the dashboard's 100 ms refresh period.
  constexpr double kBridgeRest = 0.020;
  double bridgeRestsUntil = 0;
  std::vector<uint8_t> backlog;
  constexpr size_t kBacklogLimit = 64 * 1024;  // beyond this, a stuck line loses records
  bool reportedEnd = false;
  bool wasSilent = false;
  int status = 0;
  std::ofstream log;
  if (o.logCommands) log.open(*o.logCommands, std::ios::app);
  std::string line;
  auto logByte = [&](uint8_t b, double t) {
    if (!log.is_open()) return;
    if (b == '\r' || b == '\n') {
      if (!line.empty()) {
        char stamp[32];
        std::snprintf(stamp, sizeof stamp, "%.3f ", t);
        log << stamp << line << std::endl;
      }
      line.clear();
    } else if (line.size() < 64) {
      line.push_back(char(b));
    }
  };
  while (!gStop) {
    const double t = now();
    if (bridge) bridge->Poll(t);
    session.Tick(t);
    // What a bridge read while the line does not stream is not sent later.
    if (bridge && !session.Streaming()) bridge->DropQueued();
    std::vector<uint8_t> bytes = session.TakeOutput();
    if (backlog.size() + bytes.size() <= kBacklogLimit) {
      backlog.insert(backlog.end(), bytes.begin(), bytes.end());
    }
    backlog.erase(backlog.begin(), backlog.begin() + long(end.Write(backlog)));
    if (!bridge || t >= bridgeRestsUntil) end.DropUnread(t);
    if (session.Silent() != wasSilent) {
      wasSilent = session.Silent();
      std::cerr << (wasSilent ? "dashvell-gateway: link lost (silent)\n"
                              : "dashvell-gateway: link back\n");
    }
    if (session.SourceEnded() && !reportedEnd && !bridge) {
      reportedEnd = true;
      std::cerr << "dashvell-gateway: the replay has ended; the line stays silent\n";
    }

    const bool resting = bridge && t < bridgeRestsUntil;
    pollfd fds[2] = {{end.fd(), POLLIN, 0}, {bridge && !resting ? bridge->fd() : -1, POLLIN, 0}};
    int r = waiter.Wait(fds, resting ? int((bridgeRestsUntil - t) * 1000) + 1 : pollMs);
    if (r < 0 && errno != EINTR) break;
    const bool busReady =
        bridge && !resting && ((fds[1].fd >= 0 && fds[1].revents) || bridge->Woken());
    if (r <= 0 && !busReady) continue;
    if (busReady) {
      bridge->OnReady(now());
      bridgeRestsUntil = now() + kBridgeRest;
    }
    const pollfd& p = fds[0];
    if (p.revents & POLLIN) {
      uint8_t buf[256];
      ssize_t n = read(end.fd(), buf, sizeof buf);
      for (ssize_t i = 0; i < n; ++i) {
        const double at = now();
        logByte(buf[i], at);
        session.Receive(buf[i], at);
      }
      if (n < 0 && errno != EAGAIN && errno != EINTR && !pty) {
        std::cerr << "dashvell-gateway: " << o.path << " failed; stopping\n";
        status = 1;
        break;
      }
    }
    if ((p.revents & (POLLHUP | POLLERR | POLLNVAL)) && !pty) {
      std::cerr << "dashvell-gateway: " << o.path << " went away; stopping\n";
      status = 1;
      break;
    }
  }
  end.RemoveLink();
  std::cerr << "dashvell-gateway: sent " << session.RecordsSent() << " records\n";
  return status;
}

}  // namespace
}  // namespace dashvell

int main(int argc, char** argv) {
  using namespace dashvell;
  std::string error;
  std::optional<GatewayOptions> o =
      ParseGatewayOptions(std::vector<std::string>(argv + 1, argv + argc), error);
  if (!o) {
    std::cerr << "dashvell-gateway: " << error << "\n";
    return 2;
  }
  if (o->help) {
    std::cout << GatewayHelp();
    return 0;
  }
  if (o->phases) {
    std::cout << PhaseTable();
    return 0;
  }
  CatchSignals();
  // A Qt SerialBus adapter needs Qt's event loop, which the gateway's own
  // loop then runs while it waits; nothing else here uses Qt.
  std::unique_ptr<QCoreApplication> qt;
  const bool canOut = o->output == GatewayOptions::Output::kCanOut;
  if (canOut || (o->bridge && o->bridge->kind == BusKind::kQtCanBus)) {
    qt = std::make_unique<QCoreApplication>(argc, argv);
    // Qt takes the system's locale; the records, replies and candump lines
    // are written with the C library's number formats.
    std::setlocale(LC_NUMERIC, "C");
    QuietCanPluginChatter();
  }
  if (canOut) {
    std::unique_ptr<FrameSource> drive = MakeSource(*o);
    if (!drive) return 1;
    SessionOptions so;
    so.silentAfter = o->silentAfter;
    so.silenceFor = o->silenceFor;
    CanOutSession session(std::move(drive), so);
    return SendOnBus(*o, session);
  }
  const bool capture = o->output == GatewayOptions::Output::kWrite;
  Bridge* bridge = nullptr;
  std::unique_ptr<FrameSource> source;
  if (o->bridge) {
    auto b = std::make_unique<Bridge>(MakeBusAdapter(*o->bridge),
                                      capture ? Bridge::OnLoss::kEnd : Bridge::OnLoss::kReopen,
                                      std::cerr);
    bridge = b.get();
    source = std::move(b);
  } else {
    source = MakeSource(*o);
  }
  if (!source) return 1;
  SessionOptions so;
  so.silentAfter = o->silentAfter;
  so.silenceFor = o->silenceFor;
  so.noiseBytes = o->noise;
  GatewaySession session(std::move(source), so);
  const int status = !capture ? Serve(*o, session, bridge)
                     : bridge ? WriteBridgeCapture(*o, session, *bridge)
                              : WriteCapture(*o, session);
  if (bridge && bridge->adapter().Malformed().count > 0) {
    std::cerr << "dashvell-gateway: " << bridge->adapter().Malformed().count
              << " malformed lines from the " << bridge->adapter().Name() << " were skipped\n";
  }
  return status;
}
