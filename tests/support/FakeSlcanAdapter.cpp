/*
 * Plays a Lawicel serial CAN adapter on a pseudo-terminal from a thread of its own. Run polls the
 * terminal, splits what the program writes into CR lines, answers each through OnLine, and appends
 * the frames that have fallen due as slcan lines at the streamed rate. All state shared with the
 * test's calls is guarded by mutex_, but the terminal itself is written outside the lock. Stop
 * joins the thread before dropping the terminal, and Start builds a fresh terminal with its
 * channel closed.
 */
#include "tests/support/FakeSlcanAdapter.h"

#include <poll.h>
#include <unistd.h>

#include <utility>

#include "bus/TextLines.h"
#include "tests/support/PtyPair.h"

namespace dashvell::testing {

FakeSlcanAdapter::FakeSlcanAdapter(std::filesystem::path link, const SlcanBitrate& busRate)
    : link_(std::move(link)), busRate_(busRate) {
  Start();
}

FakeSlcanAdapter::~FakeSlcanAdapter() {
  Stop();
}

void FakeSlcanAdapter::Start() {
  pty_ = std::make_unique<PtyPair>(link_);
  ok_ = pty_->ok();
  error_ = pty_->error();
  {
    std::lock_guard lock(mutex_);
    stop_ = false;
    rate_ = 0;
    open_ = false;
    heard_.clear();
  }
  // The thread starts only on a working terminal, so Stop's joinable check also covers a failed
  // start.
  if (ok_) thread_ = std::thread([this] { Run(); });
}

void FakeSlcanAdapter::Stop() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  // Join first: Run uses pty_ until it sees stop_.
  if (thread_.joinable()) thread_.join();
  pty_.reset();
}

void FakeSlcanAdapter::Vanish() {
  Stop();
}

void FakeSlcanAdapter::Return() {
  Stop();
  Start();
}

void FakeSlcanAdapter::Stream(std::vector<CanFrame> frames, double perSecond, bool loop) {
  std::lock_guard lock(mutex_);
  frames_ = std::move(frames);
  perSecond_ = perSecond;
  loop_ = loop;
  next_ = 0;
  // Restarting due_ at now makes the first frame due at once instead of a backlog catching up.
  due_ = Clock::now();
}

void FakeSlcanAdapter::Inject(const std::string& line) {
  std::lock_guard lock(mutex_);
  inject_ += line + "\r";
}

std::vector<FakeSlcanAdapter::Heard> FakeSlcanAdapter::Lines() const {
  std::lock_guard lock(mutex_);
  return heard_;
}

bool FakeSlcanAdapter::Streaming() const {
  std::lock_guard lock(mutex_);
  return open_ && rate_ == busRate_.code;
}

size_t FakeSlcanAdapter::FramesWritten() const {
  std::lock_guard lock(mutex_);
  return written_;
}

void FakeSlcanAdapter::HoldAtMost(size_t bytes) {
  std::lock_guard lock(mutex_);
  holdAtMost_ = bytes;
}

size_t FakeSlcanAdapter::FramesLost() const {
  std::lock_guard lock(mutex_);
  return lost_;
}

// Called with the mutex held: a command of the program, answered at once.
void FakeSlcanAdapter::OnLine(const std::string& line) {
  heard_.push_back({Clock::now(), line});
  bool known = true;
  if (line == "C") {
    // A closed channel refuses to be closed, as Lawicel's adapters do.
    known = open_;
    open_ = false;
  } else if (line.size() == 2 && line[0] == 'S' && !open_) {
    // The rate changes only while closed; frames flow only when it equals busRate_.code.
    rate_ = line[1];
  } else if ((line == "O" || line == "L") && rate_ != 0 && !open_) {
    open_ = true;
    // Opening restarts the schedule, so frames that were due while closed are not all written at
    // once.
    due_ = Clock::now();
  } else if (line.size() > 1 && (line[0] == 'T' || line[0] == 't') && open_) {
    // A frame sent: acknowledged, as a real adapter does.
    inject_ += line[0] == 'T' ? "Z\r" : "z\r";
    return;
  } else {
    known = false;
  }
  inject_ += known ? "\r" : std::string(1, kBell);
}

void FakeSlcanAdapter::Run() {
  LineSplitter lines;
  std::string out;  // what the program has not taken yet
  for (;;) {
    pollfd p{pty_->fd(), POLLIN, 0};
    ::poll(&p, 1, 1);
    const std::string got = pty_->ReadAvailable();
    {
      std::lock_guard lock(mutex_);
      if (stop_) return;
      for (char c : got) {
        if (const std::optional<LineSplitter::Line> line = lines.Feed(uint8_t(c))) {
          OnLine(std::string(line->text));
        }
      }
      out += inject_;
      inject_.clear();
      if (open_ && rate_ == busRate_.code && perSecond_ > 0) {
        const auto period = std::chrono::duration_cast<Clock::duration>(
            std::chrono::duration<double>(1.0 / perSecond_));
        const Clock::time_point now = Clock::now();
        // Catches up every frame due since the last pass: at 4000 a second the period is 250 us,
        // so a 1 ms pass writes about four.
        while (due_ <= now && !frames_.empty() && (loop_ || next_ < frames_.size())) {
          // A frame that falls due while out holds the cap is lost; next_ and due_ still advance.
          if (holdAtMost_ != 0 && out.size() >= holdAtMost_) {
            ++lost_;
          } else {
            out += SlcanFrameLine(frames_[next_]);
            ++written_;
          }
          // Without loop, next_ runs past the end and streaming stops; with loop, 3 frames go 0,
          // 1, 2, 0.
          next_ = loop_ ? (next_ + 1) % frames_.size() : next_ + 1;
          due_ += period;
        }
      }
    }
    if (holdAtMost_ != 0) {
      // What the terminal takes now; the rest waits in the adapter.
      out.erase(0, pty_->WriteSome(out));
      continue;
    }
    // The program reads while the terminal is full: Write waits for it.
    if (!out.empty() && !pty_->Write(out)) return;
    out.clear();
  }
}

}  // namespace dashvell::testing
