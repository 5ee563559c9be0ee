// Test helpers for suites that run programs themselves: a shell command's
// status and output, a program started in the background and stopped again,
// and the far end of a pseudo-terminal read for a while or written a byte at
// a time as the dashboard paces its commands.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace dashvell::testing {

struct Shelled {
  int status = -1;  // the exit status; -1 when it did not exit
  std::string out;  // standard output and error together
};

Shelled Shell(const std::string& command);

// Everything that arrives on fd within seconds.
std::string ReadFor(int fd, double seconds);

// Writes line one byte at a time, 2 ms apart; false when a write fails.
[[nodiscard]] bool SendPaced(int fd, const std::string& line);

// Starts program with args, its standard output and error appended to
// errFile and its standard input from stdinFd (-1: /dev/null); the child's
// pid, or -1.
pid_t Spawn(const std::string& program, const std::vector<std::string>& args,
            const std::string& errFile, int stdinFd = -1);

// Waits up to seconds for pid to exit; its exit status, or -1 when it did
// not exit in time (it is then killed) or ended by a signal.
int WaitExit(pid_t pid, double seconds);

// SIGTERM, then WaitExit.
int Stop(pid_t pid, double seconds = 5);

// The whole file, or nothing.
std::string ReadFile(const std::string& path);

// Polls every 10 ms until ready() or seconds have passed; ready()'s last
// answer.
template <class Ready>
bool WaitUntil(Ready ready, double seconds) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (!ready()) {
    if (std::chrono::steady_clock::now() >= end) return ready();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

}  // namespace dashvell::testing
