/*
 * Puts serial lines into one raw mode and opens them with a reason a user can act on.
 * OpenRawTerminal opens the path without blocking, makes it raw with MakeRawTerminal, then
 * optionally takes exclusive use.
 */
#include "bus/RawTerminal.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace dashvell {

bool MakeRawTerminal(int fd) {
  termios t{};
  if (tcgetattr(fd, &t) != 0) return false;
  cfmakeraw(&t);
  // CLOCAL makes the line ignore the modem control lines, so nothing waits for a carrier; CREAD
  // enables the receiver.
  t.c_cflag |= CLOCAL | CREAD;
  t.c_cflag &= ~CRTSCTS;
  t.c_cc[VMIN] = 0;
  t.c_cc[VTIME] = 0;
  cfsetispeed(&t, B115200);
  cfsetospeed(&t, B115200);
  return tcsetattr(fd, TCSANOW, &t) == 0;
}

int OpenRawTerminal(const std::string& path, bool exclusive, std::string& error, bool* never) {
  if (never) *never = false;
  const int fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    const int e = errno;
    // Only a folder is certain never to open; errors such as EACCES may clear on a later attempt.
    if (never) *never = e == EISDIR;
    error = "cannot open " + path + ": " + std::strerror(e) +
            (e == EACCES  ? " (add yourself to the dialout group)"
             : e == EBUSY ? " (another program holds it exclusively)"
                          : "");
    return -1;
  }
  if (!MakeRawTerminal(fd) || (exclusive && ioctl(fd, TIOCEXCL) != 0)) {
    const int e = errno;
    error = path + " is not a serial port that takes 115200 baud raw: " + std::strerror(e);
    if (never) *never = e == ENOTTY;
    close(fd);
    return -1;
  }
  return fd;
}

}  // namespace dashvell
