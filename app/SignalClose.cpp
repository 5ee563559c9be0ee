/*
 * Turns SIGTERM, SIGINT and SIGHUP into a single call of the close callback on the Qt event loop.
 * The handler writes the signal number as one byte into a non-blocking pipe. The notifier on the
 * read end drains the pipe, keeps the first number and runs the callback once. The destructor puts
 * back the saved actions before it closes the pipe.
 */
#include "app/SignalClose.h"

#include <fcntl.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <cerrno>
#include <csignal>
#include <iterator>
#include <utility>

namespace dashvell {
namespace {

constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

// The pipe's write end, for the handler; -1 while no object is in place.
volatile std::sig_atomic_t gWriteEnd = -1;
struct sigaction gBefore[std::size(kSignals)];

void OnSignal(int signal) {
  // write may change errno, and restoring it leaves the interrupted code's errno as it was.
  const int saved = errno;
  const unsigned char number = static_cast<unsigned char>(signal);
  if (gWriteEnd >= 0) (void)!::write(gWriteEnd, &number, 1);
  errno = saved;
}

}  // namespace

SignalClose::SignalClose(std::function<void()> close) : close_(std::move(close)) {
  // Without a pipe no handler is installed and notifier_ stays null, so the destructor then does
  // nothing.
  if (::pipe2(pipe_, O_CLOEXEC | O_NONBLOCK) != 0) return;
  notifier_ = std::make_unique<QSocketNotifier>(pipe_[0], QSocketNotifier::Read);
  QObject::connect(notifier_.get(), &QSocketNotifier::activated, notifier_.get(), [this] {
    unsigned char number = 0;
    while (::read(pipe_[0], &number, 1) == 1) {
      if (caught_ == 0) caught_ = number;
    }
    // Once: a second signal while the run ends changes nothing.
    if (caught_ != 0 && close_) std::exchange(close_, nullptr)();
  });
  gWriteEnd = pipe_[1];
  struct sigaction sa {};
  sa.sa_handler = OnSignal;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;
  for (size_t i = 0; i < std::size(kSignals); ++i) sigaction(kSignals[i], &sa, &gBefore[i]);
}

SignalClose::~SignalClose() {
  if (!notifier_) return;
  for (size_t i = 0; i < std::size(kSignals); ++i) sigaction(kSignals[i], &gBefore[i], nullptr);
  // Cleared after the old actions are back, so the handler never writes to a descriptor that is
  // about to be closed.
  gWriteEnd = -1;
  notifier_.reset();
  ::close(pipe_[0]);
  ::close(pipe_[1]);
}

void SignalClose::RaiseCaught() {
  if (caught_ == 0) return;
  std::signal(caught_, SIG_DFL);
  std::raise(caught_);
}

}  // namespace dashvell
