// How the gateway's loop sleeps until a descriptor is ready or its time is
// up: poll(), or, while its bus adapter lives on Qt's event loop, Qt's own
// wait with the same descriptors watched, so that the adapter's device is
// served meanwhile (a QCoreApplication must exist). Either way Wait fills
// revents as poll() does; in Qt's wait it may also return early with
// nothing ready, when the adapter had something to say.
#pragma once

#include <poll.h>

#include <memory>
#include <span>

namespace dashvell {

class LoopWait {
 public:
  explicit LoopWait(bool eventLoop);
  ~LoopWait();
  LoopWait(const LoopWait&) = delete;
  LoopWait& operator=(const LoopWait&) = delete;

  // As poll(fds, timeoutMs): the number of descriptors ready, 0, or -1.
  int Wait(std::span<pollfd> fds, int timeoutMs);

 private:
  struct Qt;
  std::unique_ptr<Qt> qt_;
};

}  // namespace dashvell
