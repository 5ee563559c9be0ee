#include "tools/gateway/LoopWait.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTimer>
#include <map>

namespace dashvell {

// A read notifier for each descriptor of the last wait, and the timer that
// ends a wait.
struct LoopWait::Qt {
  std::map<int, std::unique_ptr<QSocketNotifier>> notifiers;
  QTimer timeout;

  void Watch(std::span<pollfd> fds) {
    std::map<int, std::unique_ptr<QSocketNotifier>> kept;
    for (const pollfd& p : fds) {
      if (p.fd < 0 || kept.count(p.fd)) continue;
      auto found = notifiers.find(p.fd);
      kept[p.fd] = found != notifiers.end()
                       ? std::move(found->second)
                       : std::make_unique<QSocketNotifier>(p.fd, QSocketNotifier::Read);
    }
    notifiers = std::move(kept);
  }
};

LoopWait::LoopWait(bool eventLoop) : qt_(eventLoop ? std::make_unique<Qt>() : nullptr) {
  if (qt_) {
    qt_->timeout.setSingleShot(true);
    qt_->timeout.setTimerType(::Qt::PreciseTimer);
  }
}

LoopWait::~LoopWait() = default;

int LoopWait::Wait(std::span<pollfd> fds, int timeoutMs) {
  if (!qt_) return poll(fds.data(), fds.size(), timeoutMs);
  const int ready = poll(fds.data(), fds.size(), 0);
  if (ready != 0 || timeoutMs == 0) {
    QCoreApplication::processEvents();
    return ready;
  }
  // Whatever wakes Qt's loop ends the wait: a watched descriptor, the
  // adapter's device, or the timer.
  qt_->Watch(fds);
  if (timeoutMs > 0) qt_->timeout.start(timeoutMs);
  QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  qt_->timeout.stop();
  return poll(fds.data(), fds.size(), 0);
}

}  // namespace dashvell
