// Ends the run cleanly on SIGTERM, SIGINT or SIGHUP instead of dying on the
// spot, for a run whose work must be finished on the way out (a recording):
// the handler only writes the signal's number into a pipe, the one thing a
// handler may safely do; a QSocketNotifier on the pipe's other end runs
// `close` on the event loop. The handlers are in place while the object
// lives, and the ones they replaced come back when it goes. After the run
// the caller ends the process by the signal that came (RaiseCaught), so that
// whoever sent it sees the death it asked for. One at a time.
#pragma once

#include <functional>
#include <memory>

class QSocketNotifier;

namespace dashvell {

class SignalClose {
 public:
  explicit SignalClose(std::function<void()> close);
  ~SignalClose();
  SignalClose(const SignalClose&) = delete;
  SignalClose& operator=(const SignalClose&) = delete;

  // The signal that came, or 0.
  int Caught() const { return caught_; }
  // Puts back the signal's default action and raises it again; returns only
  // when none came.
  void RaiseCaught();

 private:
  std::function<void()> close_;
  int pipe_[2] = {-1, -1};
  std::unique_ptr<QSocketNotifier> notifier_;
  int caught_ = 0;
};

}  // namespace dashvell
