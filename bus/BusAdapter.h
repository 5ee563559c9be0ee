// One CAN bus, whatever carries it: a Qt SerialBus device (SocketCAN, PEAK,
// virtual CAN, ...), a serial-line adapter speaking the Lawicel protocol
// (slcan), or candump text from a file, a named pipe or standard input.
// Plain C++ across the interface: nothing is thrown and nothing printed;
// failures come back as values and the caller reports them.
//
// The cycle: Open; wait until fd() is readable (poll or a QSocketNotifier) or,
// for an adapter on Qt's event loop (OnEventLoop()), until the wake-up given
// to SetWakeUp is called; then Read takes everything waiting in one batch (a
// wake-up may find nothing). Read hands on 29-bit data frames only: standard,
// remote, error and CAN FD frames are skipped. Each frame carries a time
// stamp in microseconds since 1970: the source's own where it gives one on
// that clock (candump -L, SocketCAN), else the time its batch was read. After
// Read says kEnded or kGone the caller Closes, and may Open again where
// Reopenable().
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "bus/TextLines.h"
#include "core/j1939/Frame.h"

namespace dashvell {

enum class BusKind {
  kQtCanBus,  // a QCanBusDevice: socketcan, peakcan, virtualcan, ...
  kSlcan,     // a Lawicel ASCII adapter on a serial device
  kCandump,   // candump text: a file, a named pipe or standard input
};

// Where the adapter reports it: the CAN controller's fault confinement state.
enum class BusState { kUnknown, kErrorActive, kErrorWarning, kErrorPassive, kBusOff };

enum class OpenStatus {
  kOpen,
  kFailed,  // not now (missing, unplugged, down, refused): worth trying again
  kNever,   // can never be read as given (a folder, no terminal, no such plugin)
};

struct OpenResult {
  OpenStatus status = OpenStatus::kOpen;
  std::string error;  // one sentence when not open
  bool ok() const { return status == OpenStatus::kOpen; }
};

enum class ReadStatus {
  kOk,     // read what was waiting (perhaps nothing)
  kEnded,  // the end of the input: nothing more will come
  kGone,   // the adapter went away (unplugged, interface down, closed)
};

struct ReadOutcome {
  ReadStatus status = ReadStatus::kOk;
  bool heard = false;  // anything at all arrived: the sign the adapter is alive
};

class BusAdapter {
 public:
  virtual ~BusAdapter() = default;

  virtual BusKind Kind() const = 0;
  // What the adapter is, for messages: "slcan adapter /dev/ttyACM0".
  virtual std::string Name() const = 0;

  // Opens, or opens again after it went away.
  virtual OpenResult Open() = 0;
  virtual void Close() = 0;

  // The descriptor to wait on for input; -1 while closed, and always for an
  // adapter on Qt's event loop.
  virtual int fd() const = 0;
  // Whether the adapter lives on Qt's event loop (a QCoreApplication must
  // exist and its loop run); it then calls the wake-up when frames or a
  // change of state wait, from that loop. Other adapters never call it.
  virtual bool OnEventLoop() const { return false; }
  virtual void SetWakeUp(std::function<void()> wake) { (void)wake; }

  // Open has begun but frames cannot flow yet (a Qt device still
  // connecting, as Qt's virtual bus does over TCP); a wake-up follows when
  // they can, or when it failed.
  virtual bool Connecting() const { return false; }

  // Appends every frame waiting to out.
  virtual ReadOutcome Read(std::vector<CanFrame>& out) = 0;

  // Whether Send can put frames on the bus at all: never for candump, nor
  // for an adapter opened listen-only.
  virtual bool CanSend() const = 0;
  virtual bool ListenOnly() const = 0;
  // Puts a data frame on the bus; false when it could not.
  virtual bool Send(const CanFrame& frame) = 0;

  // Whether opening it again can bring it back (standard input cannot).
  virtual bool Reopenable() const = 0;

  // What the adapter knows of the bus, where it knows it.
  virtual std::optional<uint32_t> Bitrate() const { return std::nullopt; }
  virtual BusState State() { return BusState::kUnknown; }
  // Frames the adapter itself dropped, where it counts them (none of
  // today's adapters can: Qt SerialBus, slcan and candump do not say).
  virtual std::optional<uint64_t> FramesLost() const { return std::nullopt; }
  // Lines of text that were neither a frame nor an answer (slcan, candump).
  virtual const LineTally& Malformed() const {
    static const LineTally kNone;
    return kNone;
  }
};

}  // namespace dashvell
