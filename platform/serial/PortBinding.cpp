#include "platform/serial/PortBinding.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

#include "platform/serial/SerialDevicePath.h"

namespace dashvell {
namespace fs = std::filesystem;

namespace {

// Where path leads, following every link; empty when it leads nowhere.
fs::path Resolved(const fs::path& path) {
  std::error_code ec;
  fs::path p = fs::canonical(path, ec);
  return ec ? fs::path() : p;
}

}  // namespace

PortMapping DescribePort(const fs::path& dataDir, int port) {
  PortMapping m;
  m.port = port;
  const fs::path path = SerialDevicePath(dataDir, port);
  std::error_code ec;
  m.linked = path == PortLinkPath(dataDir, port);
  m.device = path;
  if (m.linked && fs::is_symlink(path, ec)) m.device = fs::read_symlink(path, ec);
  m.present = fs::exists(path, ec);
  return m;
}

std::vector<PortMapping> DescribePorts(const fs::path& dataDir, int count) {
  std::vector<PortMapping> ports;
  for (int n = 1; n <= count; ++n) ports.push_back(DescribePort(dataDir, n));
  return ports;
}

fs::path LinkTargetFor(const SerialDeviceInfo& device) {
  return device.stablePath.empty() ? fs::path(device.device) : fs::path(device.stablePath);
}

std::optional<int> PortForBinding(const std::vector<PortMapping>& ports, const fs::path& target) {
  const fs::path resolved = Resolved(target);
  for (const PortMapping& p : ports) {
    if (!p.linked) continue;
    if (p.device == target) return p.port;
    // A relative link target counts from the ports/ folder; only an absolute
    // one can be told apart here without it.
    if (!resolved.empty() && p.device.is_absolute() && Resolved(p.device) == resolved)
      return p.port;
  }
  for (const PortMapping& p : ports) {
    if (!p.linked) return p.port;
  }
  return std::nullopt;
}

bool BindPort(const fs::path& dataDir, int port, const fs::path& target, std::string& error) {
  const fs::path link = PortLinkPath(dataDir, port);
  std::error_code ec;
  fs::create_directories(link.parent_path(), ec);
  // Made beside it and renamed over it: the link is never missing between.
  const fs::path temp = link.string() + ".new" + std::to_string(getpid());
  fs::remove(temp, ec);
  if (symlink(target.c_str(), temp.c_str()) != 0 || rename(temp.c_str(), link.c_str()) != 0) {
    error = "Cannot make " + link.string() + " a link to " + target.string() + ": " +
            std::strerror(errno) + ".";
    fs::remove(temp, ec);
    return false;
  }
  return true;
}

std::string StablePathOf(const std::string& device, const fs::path& byIdFolder) {
  const fs::path wanted = Resolved(device);
  if (wanted.empty()) return {};
  std::error_code ec;
  std::string found;
  for (const fs::directory_entry& e : fs::directory_iterator(byIdFolder, ec)) {
    // The names sort the same on every run, so one device gets one name.
    if (Resolved(e.path()) == wanted && (found.empty() || e.path().string() < found)) {
      found = e.path().string();
    }
  }
  return found;
}

}  // namespace dashvell
