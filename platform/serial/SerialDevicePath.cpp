/*
 * Maps a COM port number to a device path, either the ports/COMn entry in the data folder or the
 * /dev/ttyS numbering. It also gives the two facts the control uses to judge a device that
 * returns: a link's identity stamp, taken with lstat, and whether a path resolves to a
 * pseudo-terminal slave.
 */
#include "platform/serial/SerialDevicePath.h"

#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <string>
#include <system_error>

namespace dashvell {

std::filesystem::path PortsFolder(const std::filesystem::path& dataDir) {
  return dataDir / "ports";
}

std::filesystem::path PortLinkPath(const std::filesystem::path& dataDir, int port) {
  return PortsFolder(dataDir) / ("COM" + std::to_string(port));
}

std::filesystem::path SerialDevicePath(const std::filesystem::path& dataDir, int port) {
  auto link = PortLinkPath(dataDir, port);
  std::error_code ec;
  // symlink_status does not follow the link, so a dangling COMn still counts as the operator's
  // choice; a missing entry, or an error from the check, falls back, e.g. port 3 with no entry
  // gives /dev/ttyS2.
  if (std::filesystem::symlink_status(link, ec).type() != std::filesystem::file_type::not_found &&
      !ec) {
    return link;
  }
  return "/dev/ttyS" + std::to_string(port - 1);
}

std::optional<LinkStamp> StampOfLink(const std::filesystem::path& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return std::nullopt;
  // Inode and change time together in nanoseconds, so two makings of the link differ even when the
  // inode number is reused.
  return LinkStamp{uint64_t(st.st_ino),
                   int64_t(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec};
}

bool IsPseudoTerminal(const std::filesystem::path& path) {
  struct stat st {};
  // stat follows links, so a COMn link to /dev/pts/N is judged by the terminal itself; a missing
  // path or a file that is not a character device gives false.
  if (::stat(path.c_str(), &st) != 0 || !S_ISCHR(st.st_mode)) return false;
  // Unix98 pty slaves, /dev/pts/N, have majors 136 to 143.
  const unsigned m = major(st.st_rdev);
  return m >= 136 && m <= 143;
}

}  // namespace dashvell
