// The serial communications control on QSerialPort: the port is driven by
// property put and get by dispatch id, and notifies its sink whenever received
// bytes are waiting. QSerialPort opens, locks and configures the device and
// writes to it; received bytes are read from the descriptor by the control
// itself, so that it wakes once per hold-off rather than once per chunk the
// line delivers. A device that vanishes while open (USB adapter unplugged,
// pty closed) is reopened by itself as soon as it is back.
#pragma once

#include <QObject>
#include <QSerialPort>
#include <QSocketNotifier>
#include <QTimer>
#include <cstddef>
#include <optional>
#include <string>

#include "platform/seam/Control.h"
#include "platform/seam/DispatchIds.h"
#include "platform/serial/LineSettings.h"
#include "platform/serial/ReadHoldOff.h"
#include "platform/serial/SerialDevicePath.h"

namespace dashvell {

class SerialControl : public QObject, public Control, public SerialDispatch {
  Q_OBJECT

 public:
  // The dispatch ids are SerialDispatch's. The port number runs from 1 to
  // 255: port n is the device that ports/COMn beside the program links to, or
  // /dev/ttyS<n-1>.

  // An event code of this control's own, beside received bytes waiting:
  // the open device vanished. The control still reports itself open, drops
  // writes, and reopens the same device with the same settings once it is
  // back; nothing is raised when it comes back, bytes simply flow again.
  // A pseudo-terminal behind a ports/COMn link counts as back only once the
  // link has been made again: its number is handed to the next terminal
  // anyone opens, and that is not our gateway.
  static constexpr int16_t kEventDeviceLost = 1100;

  // How often a vanished device is looked for.
  static constexpr int kReopenIntervalMs = 500;

  // Received bytes: the first after a quiet spell are notified at once; while
  // more keep coming the device is left alone for holdOffMs at a time and
  // what it gathered meanwhile comes in one notification. A read of the
  // received data takes every byte the device holds at that moment, the
  // kernel's queue included.
  explicit SerialControl(QObject* parent = nullptr, int holdOffMs = kReadHoldOffMs);
  ~SerialControl() override;

  // Failures the port itself raises (no such device, permission denied,
  // device busy, line settings the device rejects, a malformed value) throw
  // ControlError with one sentence for the operator.
  void PutProperty(DispId id, const Variant& value) override;
  Variant GetProperty(DispId id) override;

 private:
  enum class State { Closed, Open, Lost };

  void Open();
  void Close();
  // Puts settings_ on the open port; on refusal fills detail and returns false.
  bool ApplyLineSettings(std::string& detail);
  void PutLineSettings(const std::string& text);
  void Transmit(const Variant& value);
  Variant TakeReceived();
  // Starts or stops reading the open port's descriptor.
  void Watch();
  void Unwatch();
  struct Drained {
    std::size_t bytes = 0;
    bool deviceGone = false;
  };
  // Reads what the device holds onto the end of pending_: up to a read that
  // gives nothing, which also takes in what the kernel is still moving into
  // its queue; or, for the reads of a wake-up, up to one that gives less
  // than asked, which leaves the queue empty for the moment at one read.
  enum class Until { Empty, ShortRead };
  Drained DrainDevice(Until until);
  void OnReadable();
  void OnHoldOffEnd();
  // Notifies the bytes a wake-up has just read, if there are enough; the
  // reader's first read takes them without reading the device again.
  void NotifyIfWaiting();
  void OnError(QSerialPort::SerialPortError error);
  // Closes the port for a loss on the next pass of the event loop, and reads
  // nothing more from it meanwhile.
  void StartLoss();
  void HandleLoss(unsigned generation);
  void TryReopen();
  void Notify(int16_t code);
  void NoteOpenedDevice();
  std::string PortName() const;

  // A child, so that tests can listen to it.
  QSerialPort port_{this};
  // Watches the descriptor between hold-offs.
  QSocketNotifier readable_{QSocketNotifier::Read};
  QTimer holdOff_;
  QTimer reopenTimer_;
  State state_ = State::Closed;
  bool lossPending_ = false;
  // Bumped by every open and close, so a loss noticed on an earlier opening
  // is not pinned on the next one.
  unsigned generation_ = 0;
  int writeErrors_ = 0;
  // Times in a row the descriptor was readable and gave nothing.
  int emptyReads_ = 0;
  // The open port's descriptor, while it is watched.
  int fd_ = -1;
  // Set by NotifyIfWaiting for the first read its notification makes.
  bool justRead_ = false;

  int16_t portNumber_ = 1;
  int16_t readLength_ = 0;
  int16_t threshold_ = 0;
  int32_t receiveFormat_ = 0;
  std::string lineSettingsText_ = "9600,n,8,1";
  LineSettings lineSettings_;
  int16_t eventCode_ = 0;
  std::string device_;  // the path opened, kept for reopening after a loss
  // Set when device_ is a link to a pseudo-terminal: the link as it was made
  // when we opened it.
  std::optional<LinkStamp> ptyLink_;
  // Bytes taken off the device (also one that has since vanished) that no
  // read has collected yet.
  ByteArray pending_;
};

}  // namespace dashvell
