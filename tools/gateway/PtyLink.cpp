#include "tools/gateway/PtyLink.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "bus/RawTerminal.h"

namespace dashvell {
namespace {

std::string Why() {
  return std::strerror(errno);
}

// Linux's UNIX 98 pseudo-terminals (/dev/pts/N) have the majors 136 to 143.
bool IsPseudoTerminal(const struct stat& st) {
  const unsigned m = major(st.st_rdev);
  return S_ISCHR(st.st_mode) && m >= 136 && m <= 143;
}

// A reader that has not taken a byte for this long is taken to be gone.
constexpr double kUnreadAfter = 0.3;

}  // namespace

SerialEnd::~SerialEnd() {
  RemoveLink();
  if (slave_ >= 0) close(slave_);
  if (fd_ >= 0) close(fd_);
}

bool SerialEnd::OpenPty(const std::string& link, std::string& error) {
  struct stat st {};
  if (lstat(link.c_str(), &st) == 0) {
    if (!S_ISLNK(st.st_mode)) {
      error = link + " exists and is not a symbolic link; refusing to replace it";
      return false;
    }
    // Ours to replace is a link of an earlier run: one that dangles, or one
    // to a pseudo-terminal. A link to anything else is a user's binding,
    // such as a COM1 made for a real adapter.
    struct stat target {};
    if (stat(link.c_str(), &target) == 0 && !IsPseudoTerminal(target)) {
      std::error_code ec;
      error = link + " is a link to " + std::filesystem::read_symlink(link, ec).string() +
              ", not to a pseudo-terminal; refusing to replace it";
      return false;
    }
  }
  std::error_code ec;
  const std::filesystem::path parent = std::filesystem::path(link).parent_path();
  if (!parent.empty()) std::filesystem::create_directories(parent, ec);
  fd_ = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
  if (fd_ < 0 || grantpt(fd_) != 0 || unlockpt(fd_) != 0) {
    error = "cannot create a pseudo-terminal: " + Why();
    return false;
  }
  const char* name = ptsname(fd_);
  if (!name) {
    error = "cannot name the pseudo-terminal: " + Why();
    return false;
  }
  slaveName_ = name;
  // Holding the slave open ourselves keeps the master from reporting a
  // hang-up (and EIO) whenever the dashboard closes its port.
  slave_ = open(name, O_RDWR | O_NOCTTY | O_NONBLOCK);
  if (slave_ < 0 || !MakeRawTerminal(slave_)) {
    error = "cannot set up the pseudo-terminal " + slaveName_ + ": " + Why();
    return false;
  }
  // Publish atomically: a stale link of an earlier run is replaced in one step.
  const std::string temp = link + ".new" + std::to_string(getpid());
  unlink(temp.c_str());
  if (symlink(name, temp.c_str()) != 0 || rename(temp.c_str(), link.c_str()) != 0) {
    error = "cannot make the link " + link + ": " + Why();
    unlink(temp.c_str());
    return false;
  }
  link_ = link;
  return true;
}

bool SerialEnd::OpenDevice(const std::string& path, std::string& error) {
  fd_ = OpenRawTerminal(path, false, error);
  return fd_ >= 0;
}

size_t SerialEnd::Write(std::span<const uint8_t> bytes) {
  if (bytes.empty()) return 0;
  ssize_t n = write(fd_, bytes.data(), bytes.size());
  return n > 0 ? size_t(n) : 0;
}

void SerialEnd::DropUnread(double now) {
  if (slave_ < 0) return;
  int queued = 0;
  if (ioctl(slave_, FIONREAD, &queued) != 0) return;
  if (queued == 0 || queued < lastQueued_) lastDrained_ = now;
  lastQueued_ = queued;
  if (queued > 0 && now - lastDrained_ > kUnreadAfter) {
    tcflush(slave_, TCIFLUSH);
    lastQueued_ = 0;
    lastDrained_ = now;
  }
}

void SerialEnd::RemoveLink() {
  if (link_.empty()) return;
  std::error_code ec;
  if (std::filesystem::read_symlink(link_, ec) == slaveName_) unlink(link_.c_str());
  link_.clear();
}

}  // namespace dashvell
