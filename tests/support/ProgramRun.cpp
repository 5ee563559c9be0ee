/*
 * Lets a test drive child processes and descriptors within time limits. Shell runs a command to
 * completion, and Spawn starts one in the background whose pid WaitExit or Stop later reaps.
 * ReadFor and SendPaced talk to a descriptor such as a pseudo-terminal's far end. Each wait is
 * bounded by a deadline taken from the steady clock.
 */
#include "tests/support/ProgramRun.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

namespace dashvell::testing {

Shelled Shell(const std::string& command) {
  Shelled r;
  // The shell itself folds standard error into the pipe, so out interleaves both streams.
  FILE* p = popen((command + " 2>&1").c_str(), "r");
  // When popen fails, the result keeps status -1 and an empty out.
  if (!p) return r;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
  const int s = pclose(p);
  r.status = WIFEXITED(s) ? WEXITSTATUS(s) : -1;
  return r;
}

std::string ReadFor(int fd, double seconds) {
  std::string got;
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < end) {
    pollfd p{fd, POLLIN, 0};
    // Polling in 10 ms slices lets the loop notice the deadline while nothing arrives; failed
    // reads and end of file are ignored, so the call always takes the full time.
    if (poll(&p, 1, 10) > 0) {
      char buf[4096];
      const ssize_t n = read(fd, buf, sizeof buf);
      if (n > 0) got.append(buf, size_t(n));
    }
  }
  return got;
}

bool SendPaced(int fd, const std::string& line) {
  for (char c : line) {
    if (write(fd, &c, 1) != 1) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

pid_t Spawn(const std::string& program, const std::vector<std::string>& args,
            const std::string& errFile, int stdinFd) {
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  const pid_t child = fork();
  if (child != 0) return child;
  // If errFile cannot be opened, err is -1, the dup2 calls onto 1 and 2 fail, and the child keeps
  // the test's own output descriptors.
  const int err = open(errFile.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
  const int in = stdinFd >= 0 ? stdinFd : open("/dev/null", O_RDONLY);
  dup2(in, 0);
  dup2(err, 1);
  dup2(err, 2);
  // Nothing else of the test's: a pipe's or a terminal's far end held here
  // would keep its end of input or its hang-up from ever coming.
  close_range(3, ~0U, 0);
  execv(program.c_str(), argv.data());
  _exit(127);
}

int WaitExit(pid_t pid, double seconds) {
  int status = 0;
  const bool exited = WaitUntil([&] { return waitpid(pid, &status, WNOHANG) == pid; }, seconds);
  if (!exited) {
    // A blocking waitpid after the kill reaps the child, so no zombie is left behind.
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    return -1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int Stop(pid_t pid, double seconds) {
  kill(pid, SIGTERM);
  return WaitExit(pid, seconds);
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace dashvell::testing
