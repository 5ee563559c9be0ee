// candump -L lines as they arrive, from standard input ("-"), a named pipe or
// a file: each 29-bit frame is relayed the moment its line is complete, and
// the time stamps are not replayed. A standard input or a file that ends has
// ended for good; a named pipe can be opened again for the next writer.
#pragma once

#include <iosfwd>
#include <string>

#include "tools/gateway/BusAdapter.h"
#include "tools/gateway/TextLines.h"

namespace dashvell {

class CandumpFeed : public BusAdapter {
 public:
  CandumpFeed(std::string path, std::ostream& report);
  ~CandumpFeed() override;

  std::string Name() const override;
  bool Open(std::string& error) override;
  void Close() override;
  int fd() const override { return fd_; }
  ReadResult Read(short revents, std::vector<CanFrame>& out, bool& got) override;
  bool CanSend() const override { return false; }
  bool Send(uint32_t, std::span<const uint8_t>) override { return false; }
  bool Reopenable() const override { return reopenable_; }
  size_t MalformedLines() const override { return malformed_; }

 private:
  void Take(uint8_t b, std::vector<CanFrame>& out);

  std::string path_;
  std::ostream& report_;
  int fd_ = -1;
  bool reopenable_ = false;
  bool stdinTaken_ = false;
  LineSplitter lines_;
  size_t malformed_ = 0;
};

}  // namespace dashvell
