// A serial-line CAN adapter (Lawicel protocol) played on a pseudo-terminal,
// for tests that run the dashboard against it, in this process or as a
// program. It lives on a thread of its own, so that a program that waits for
// its answers on the test's own thread gets them: it answers "C", "Sn" and
// "O" or "L" as a real adapter does (CR; BELL for a command it does not
// know), and while its channel is open at the bus's bit rate it streams the
// frames it was given as "T" lines, at their rate; at any other bit rate it
// hears nothing, as an adapter on a bus of another rate. Every line the
// program writes is kept with the moment it came. It can go away (the
// terminal closes and its link goes, as an unplugged adapter) and return.
// By default every frame waits until the program takes it; told to hold at
// most so many bytes, it loses what a real adapter's full buffer loses.
#pragma once

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "bus/SlcanProtocol.h"
#include "core/j1939/Frame.h"

namespace dashvell::testing {

class PtyPair;

class FakeSlcanAdapter {
 public:
  using Clock = std::chrono::steady_clock;

  struct Heard {
    Clock::time_point at;
    std::string line;  // without its CR
  };

  // Makes the terminal, linked at `link`, on a bus running at `busRate`;
  // see ok().
  FakeSlcanAdapter(std::filesystem::path link, const SlcanBitrate& busRate);
  ~FakeSlcanAdapter();
  FakeSlcanAdapter(const FakeSlcanAdapter&) = delete;
  FakeSlcanAdapter& operator=(const FakeSlcanAdapter&) = delete;

  bool ok() const { return ok_; }
  const std::string& error() const { return error_; }

  // The frames to stream while the channel is open at the bus's rate,
  // `perSecond` of them a second from where the stream stands, again from
  // the first after the last when `loop`. Replaces what was streamed.
  void Stream(std::vector<CanFrame> frames, double perSecond, bool loop);
  // A line (its CR added) written to the program at once, as the bus
  // delivers a frame: a request, for example.
  void Inject(const std::string& line);

  // Like a real adapter, whose buffer holds only so much: a frame that falls
  // due while `bytes` the program has not taken yet wait is lost, never
  // written late. 0 (the default): every frame waits until it is taken.
  void HoldAtMost(size_t bytes);
  // The frames of Stream lost so.
  size_t FramesLost() const;

  // Every line the program wrote since the adapter was last plugged in, in
  // order.
  std::vector<Heard> Lines() const;
  // Whether the channel is open now, and at the bus's rate.
  bool Streaming() const;
  // The frames of Stream written so far.
  size_t FramesWritten() const;

  // Unplugged: the terminal closes and its link goes. Plugged in again: a
  // new terminal at the same link, its channel closed.
  void Vanish();
  void Return();

 private:
  void Run();
  void Start();
  void Stop();
  void OnLine(const std::string& line);

  std::filesystem::path link_;
  SlcanBitrate busRate_;
  std::unique_ptr<PtyPair> pty_;
  std::thread thread_;
  bool ok_ = false;
  std::string error_;

  mutable std::mutex mutex_;  // guards everything below
  bool stop_ = false;
  std::vector<CanFrame> frames_;
  double perSecond_ = 0;
  bool loop_ = false;
  size_t next_ = 0;        // the next frame of frames_ to write
  size_t written_ = 0;     // frames written, over every loop
  size_t holdAtMost_ = 0;  // bytes; 0: no limit
  size_t lost_ = 0;        // frames due while holdAtMost_ bytes waited
  char rate_ = 0;          // the "Sn" code set, 0 before any
  bool open_ = false;      // "O" or "L" since the last "C"
  Clock::time_point due_;  // when the next frame is due
  std::string inject_;     // lines to write at once
  std::vector<Heard> heard_;
};

}  // namespace dashvell::testing
