// The far end of a serial line, for tests and benchmarks that play the
// gateway themselves: a pseudo-terminal made by the simulated gateway's own
// SerialEnd (raw, 115200 baud, published through a symbolic link where the
// program looks for its port). The caller reads and writes the raw bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace dashvell {
class SerialEnd;
}

namespace dashvell::testing {

class PtyPair {
 public:
  // Makes the terminal and the link (and the link's folder); see ok().
  explicit PtyPair(const std::filesystem::path& link);
  ~PtyPair();
  PtyPair(const PtyPair&) = delete;
  PtyPair& operator=(const PtyPair&) = delete;

  bool ok() const { return ok_; }
  const std::string& error() const { return error_; }
  // The terminal device the link names (/dev/pts/N).
  const std::string& device() const { return device_; }
  // The gateway's end, for poll() and the line settings; -1 once vanished.
  int fd() const;

  // Every byte, waiting while the terminal is full; false if they do not all
  // go within five seconds or the end has vanished.
  [[nodiscard]] bool Write(std::span<const uint8_t> bytes);
  [[nodiscard]] bool Write(std::string_view bytes);
  // As much of bytes as the terminal takes now, without waiting: how many.
  std::size_t WriteSome(std::string_view bytes);
  // What the program sent since the last read, without waiting.
  std::string ReadAvailable();
  // Up to n bytes of it, waiting at most five seconds for them.
  std::string Read(std::size_t n);

  // The device goes away, as an unplugged adapter does: the terminal closes
  // and the link is removed.
  void Vanish();

 private:
  std::unique_ptr<SerialEnd> end_;
  bool ok_ = false;
  std::string error_;
  std::string device_;
};

}  // namespace dashvell::testing
