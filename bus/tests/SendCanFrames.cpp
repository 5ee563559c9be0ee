// send-can-frames [PLUGIN:]IFACE: puts the 29-bit frames of the candump lines
// on standard input onto a CAN interface as they arrive, through the bus
// library's Qt SerialBus adapter, and ends 100 ms after its input does. It
// says "send-can-frames: ready" on standard error once frames can go. A test
// helper: it plays a truck on vcan0 where can-utils may be missing, and,
// being the first on a Qt virtual bus, hosts that bus, so that the bus
// vanishes when its input ends.
#include <fcntl.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTimer>
#include <iostream>

#include "bus/CandumpLines.h"
#include "bus/QtCanAdapter.h"
#include "bus/TextLines.h"

int main(int argc, char** argv) {
  using namespace dashvell;
  if (argc != 2) {
    std::cerr << "usage: send-can-frames [PLUGIN:]IFACE < candump-lines\n";
    return 2;
  }
  QCoreApplication app(argc, argv);
  QtCanAdapter bus(argv[1], false);
  if (const OpenResult opened = bus.Open(); !opened.ok()) {
    std::cerr << "send-can-frames: " << opened.error << "\n";
    return 1;
  }
  int sent = 0;
  int status = 0;
  LineSplitter lines;
  QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
  input.setEnabled(false);
  fcntl(STDIN_FILENO, F_SETFL, fcntl(STDIN_FILENO, F_GETFL) | O_NONBLOCK);
  auto ready = [&] {
    if (bus.Connecting() || input.isEnabled()) return;
    std::cerr << "send-can-frames: ready" << std::endl;
    input.setEnabled(true);
  };
  bus.SetWakeUp(ready);
  QObject::connect(&input, &QSocketNotifier::activated, [&] {
    char buf[4096];
    const ssize_t n = read(STDIN_FILENO, buf, sizeof buf);
    for (ssize_t i = 0; i < n; ++i) {
      const std::optional<LineSplitter::Line> line = lines.Feed(uint8_t(buf[i]));
      if (!line) continue;
      const CandumpLine l = ParseCandumpLine(line->text);
      if (l.kind != CandumpLine::Kind::kFrame) continue;
      if (!bus.Send(l.frame)) {
        std::cerr << "send-can-frames: the " << bus.Name() << " took no frame\n";
        status = 1;
      }
      ++sent;
    }
    if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR)) {
      // The device writes on the event loop: let it send the last ones.
      input.setEnabled(false);
      QTimer::singleShot(100, &app, &QCoreApplication::quit);
    }
  });
  ready();
  app.exec();
  std::cerr << "send-can-frames: sent " << sent << " frames\n";
  return status;
}
