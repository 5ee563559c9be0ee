#include "platform/serial/PortBinding.h"

#include <sys/stat.h>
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

// Whether path, taken as it stands (a link at its end not followed), is
// inside folder, however either is spelled.
bool IsInside(const fs::path& path, const fs::path& folder) {
  std::error_code pathError, folderError;
  const fs::path parent = fs::weakly_canonical(path.lexically_normal().parent_path(), pathError);
  const fs::path within = fs::weakly_canonical(folder, folderError);
  if (pathError || folderError) return false;
  const fs::path rest = parent.lexically_relative(within);
  return !rest.empty() && *rest.begin() != "..";
}

enum class Made { kMade, kTaken, kFailed };

Made MakeLink(const fs::path& dataDir, int port, const fs::path& target, std::string& error,
              ExistingLink existing) {
  error = BindingRefusal(dataDir, target);
  if (!error.empty()) return Made::kFailed;
  const fs::path link = PortLinkPath(dataDir, port);
  std::error_code ec;
  fs::create_directories(link.parent_path(), ec);
  const auto failed = [&] {
    error = "Cannot make " + link.string() + " a link to " + target.string() + ": " +
            std::strerror(errno) + ".";
    return Made::kFailed;
  };
  if (existing == ExistingLink::kKeep) {
    // symlink() never replaces a name that is there: of two binders that saw
    // the port free at once, the later one fails here instead of overwriting.
    if (symlink(target.c_str(), link.c_str()) == 0) return Made::kMade;
    if (errno != EEXIST) return failed();
    error = "COM" + std::to_string(port) + " was bound to " + fs::read_symlink(link, ec).string() +
            " meanwhile; it was left as it is.";
    return Made::kTaken;
  }
  // Made beside it and renamed over it: the link is never missing between.
  const fs::path temp = link.string() + ".new" + std::to_string(getpid());
  fs::remove(temp, ec);
  if (symlink(target.c_str(), temp.c_str()) != 0 || rename(temp.c_str(), link.c_str()) != 0) {
    failed();
    fs::remove(temp, ec);
    return Made::kFailed;
  }
  return Made::kMade;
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

std::string BindingRefusal(const fs::path& dataDir, const fs::path& target) {
  const fs::path ports = PortsFolder(dataDir);
  const fs::path where = target.is_absolute() ? target : ports / target;
  const std::string head = "Cannot bind " + target.string() + ": ";
  if (IsInside(where, ports)) {
    return head + "it is inside " + ports.string() +
           ", where the COM ports' own links are; choose or type the serial device itself, "
           "such as /dev/ttyUSB0.";
  }
  struct stat st {};
  if (::stat(where.c_str(), &st) != 0) {
    if (errno == ENOENT) {
      return head +
             "it does not exist (or is a link to nothing); plug the adapter in, or "
             "choose one of the serial devices present.";
    }
    return head + std::strerror(errno) + ".";
  }
  if (!S_ISCHR(st.st_mode)) {
    return head + "it is not a serial device (a character device such as /dev/ttyUSB0).";
  }
  return {};
}

bool BindPort(const fs::path& dataDir, int port, const fs::path& target, std::string& error,
              ExistingLink existing) {
  return MakeLink(dataDir, port, target, error, existing) == Made::kMade;
}

std::optional<int> BindToPort(const fs::path& dataDir, const fs::path& target, std::string& error) {
  // Each port taken by someone else meanwhile is one fewer to choose from,
  // so the choice is made at most once a port.
  for (int attempt = 0; attempt < kBindablePorts; ++attempt) {
    const std::vector<PortMapping> ports = DescribePorts(dataDir);
    const std::optional<int> port = PortForBinding(ports, target);
    if (!port) {
      error = "Every one of COM1 to COM" + std::to_string(kBindablePorts) +
              " is bound to another device; nothing was bound.";
      return std::nullopt;
    }
    // PortForBinding gives a linked port only when its link names this
    // very device: that one is replaced, no other.
    const ExistingLink existing =
        ports[size_t(*port - 1)].linked ? ExistingLink::kReplace : ExistingLink::kKeep;
    switch (MakeLink(dataDir, *port, target, error, existing)) {
      case Made::kMade:
        return port;
      case Made::kTaken:
        continue;
      case Made::kFailed:
        return std::nullopt;
    }
  }
  return std::nullopt;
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
