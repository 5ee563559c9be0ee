// The bus end of a bridge: a CAN adapter (or a candump stream) that frames
// are read from and, where it can, a request is sent through. The bridge
// polls fd() and calls Read when it is ready; it owns the policy of what
// happens when the adapter goes away.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "tools/gateway/CanFrame.h"

namespace dashvell {

class BusAdapter {
 public:
  enum class ReadResult {
    kOk,     // read what was waiting (perhaps nothing)
    kEnded,  // the end of the input: nothing more will come
    kGone,   // the adapter went away (unplugged, interface down, closed)
  };

  virtual ~BusAdapter() = default;

  // What the adapter is, for messages: "slcan adapter /dev/ttyACM0".
  virtual std::string Name() const = 0;
  // Opens, or opens again after it went away; false with error set to one
  // sentence.
  virtual bool Open(std::string& error) = 0;
  virtual void Close() = 0;
  // The descriptor to poll for input; -1 while closed.
  virtual int fd() const = 0;
  // Reads what is waiting (revents: what poll said) and appends the frames
  // to relay. got is set when any byte arrived, the sign an adapter is alive.
  virtual ReadResult Read(short revents, std::vector<CanFrame>& out, bool& got) = 0;
  // Whether Send can put frames on the bus at all (a candump stream and a
  // listen-only adapter cannot).
  virtual bool CanSend() const = 0;
  // Puts a data frame on the bus; false when it could not.
  virtual bool Send(uint32_t id, std::span<const uint8_t> data) = 0;
  // Whether opening it again can bring it back (standard input cannot).
  virtual bool Reopenable() const = 0;
  // Lines the adapter sent that were no frame or answer, so far.
  virtual size_t MalformedLines() const { return 0; }
};

}  // namespace dashvell
