// candump text as it arrives, from standard input ("-"), a named pipe or a
// file: each 29-bit frame is handed on the moment its line is complete, with
// the line's time stamp where it has one (they are not replayed: see
// CandumpReplay for that). A standard input or a file that ends has ended
// for good; a named pipe can be opened again for its next writer. Malformed
// lines are skipped and tallied.
#pragma once

#include <string>

#include "bus/BusAdapter.h"
#include "bus/TextLines.h"

namespace dashvell {

class CandumpFeed : public BusAdapter {
 public:
  explicit CandumpFeed(std::string path);
  ~CandumpFeed() override;

  BusKind Kind() const override { return BusKind::kCandump; }
  std::string Name() const override;
  OpenResult Open() override;
  void Close() override;
  int fd() const override { return fd_; }
  ReadOutcome Read(std::vector<CanFrame>& out) override;
  bool CanSend() const override { return false; }
  bool ListenOnly() const override { return true; }
  bool Send(const CanFrame&) override { return false; }
  bool Reopenable() const override { return reopenable_; }
  const LineTally& Malformed() const override { return malformed_; }

 private:
  void Take(uint8_t b, uint64_t received, std::vector<CanFrame>& out);

  std::string path_;
  int fd_ = -1;
  bool reopenable_ = false;
  bool stdinTaken_ = false;
  LineSplitter lines_;
  LineTally malformed_;
};

}  // namespace dashvell
