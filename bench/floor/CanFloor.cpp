// bench_can_floor [PLUGIN:]IFACE: the floor of the dashboard's CAN figures.
// It joins the bus through the same Qt SerialBus adapter the dashboard opens
// (listen-only), takes every frame as the dashboard's CAN link does (one
// Read a wake-up) and only counts them. Says "bench_can_floor: ready" on
// standard error once the bus takes it; on SIGTERM or SIGINT it prints
// "frames N" on standard output and ends. The first program on a Qt virtual
// bus's port hosts the bus, so bench/run starts one of these first, as the
// host, before anything it measures. bench/run reads its processor time from
// /proc as it does the dashboard's.
#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QSocketNotifier>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "bus/QtCanAdapter.h"

int main(int argc, char** argv) {
  using namespace dashvell;
  if (argc != 2) {
    std::fprintf(stderr, "usage: bench_can_floor [PLUGIN:]IFACE\n");
    return 2;
  }
  // Blocked before Qt starts a thread, so that every thread inherits the
  // mask and the signal waits on the descriptor instead.
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGTERM);
  sigaddset(&stop, SIGINT);
  pthread_sigmask(SIG_BLOCK, &stop, nullptr);
  const int stopFd = signalfd(-1, &stop, SFD_CLOEXEC);

  QCoreApplication app(argc, argv);
  QuietCanPluginChatter();
  QtCanAdapter bus(argv[1], true);
  if (const OpenResult opened = bus.Open(); !opened.ok()) {
    std::fprintf(stderr, "bench_can_floor: %s\n", opened.error.c_str());
    return 1;
  }
  uint64_t frames = 0;
  bool announced = false;
  std::vector<CanFrame> batch;
  batch.reserve(4096);
  auto announce = [&] {
    if (announced || bus.Connecting()) return;
    announced = true;
    std::fprintf(stderr, "bench_can_floor: ready\n");
  };
  bus.SetWakeUp([&] {
    batch.clear();
    bus.Read(batch);
    frames += batch.size();
    announce();
  });
  // A device that connected at once (the bus's host) has no wake-up to say so.
  announce();
  QSocketNotifier onStop(stopFd, QSocketNotifier::Read);
  QObject::connect(&onStop, &QSocketNotifier::activated, &app, &QCoreApplication::quit);
  app.exec();
  std::printf("frames %llu\n", static_cast<unsigned long long>(frames));
  return 0;
}
