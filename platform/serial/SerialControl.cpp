#include "platform/serial/SerialControl.h"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <system_error>
#include <utility>

#include "platform/paths/ProgramPaths.h"
#include "platform/serial/PortBinding.h"
#include "platform/serial/SerialDevicePath.h"
#include "platform/serial/SerialErrors.h"

namespace dashvell {
namespace {

int32_t IntegerOf(const Variant& v, const char* property) {
  if (v.type() == VarType::I2) return v.i2();
  if (v.type() == VarType::I4) return v.i4();
  throw ControlError(std::string("The serial port's ") + property + " must be a whole number.");
}

bool FlagOf(const Variant& v) {
  if (v.type() == VarType::Bool) return v.boolValue();
  return IntegerOf(v, "open state") != 0;
}

QSerialPort::Parity QtParity(Parity p) {
  switch (p) {
    case Parity::Even:
      return QSerialPort::EvenParity;
    case Parity::Odd:
      return QSerialPort::OddParity;
    case Parity::Mark:
      return QSerialPort::MarkParity;
    case Parity::Space:
      return QSerialPort::SpaceParity;
    case Parity::None:
      break;
  }
  return QSerialPort::NoParity;
}

QSerialPort::StopBits QtStopBits(StopBits s) {
  switch (s) {
    case StopBits::OneAndHalf:
      return QSerialPort::OneAndHalfStop;
    case StopBits::Two:
      return QSerialPort::TwoStop;
    case StopBits::One:
      break;
  }
  return QSerialPort::OneStop;
}

}  // namespace

SerialControl::SerialControl(QObject* parent, int holdOffMs) : QObject(parent) {
  lineSettings_ = *ParseLineSettings(lineSettingsText_);
  reopenTimer_.setInterval(kReopenIntervalMs);
  connect(&reopenTimer_, &QTimer::timeout, this, &SerialControl::TryReopen);
  // Precise: a coarse timer may come 5 % late, and the hold-off is what bounds
  // how long a received byte waits.
  holdOff_.setSingleShot(true);
  holdOff_.setTimerType(Qt::PreciseTimer);
  holdOff_.setInterval(holdOffMs);
  connect(&holdOff_, &QTimer::timeout, this, &SerialControl::OnHoldOffEnd);
  readable_.setEnabled(false);
  connect(&readable_, &QSocketNotifier::activated, this, &SerialControl::OnReadable);
  connect(&port_, &QSerialPort::errorOccurred, this, &SerialControl::OnError);
}

SerialControl::~SerialControl() {
  state_ = State::Closed;
  reopenTimer_.stop();
  Unwatch();
  port_.close();
}

std::string SerialControl::PortName() const {
  return "COM" + std::to_string(portNumber_);
}

void SerialControl::PutProperty(DispId id, const Variant& value) {
  switch (id) {
    case kPortNumber: {
      int32_t n = IntegerOf(value, "port number");
      if (n < 1 || n > 255) {
        throw ControlError("Port number " + std::to_string(n) +
                           " is not valid; choose one of COM1 to COM255.");
      }
      if (state_ != State::Closed) {
        throw ControlError(PortName() + " is open; close it before choosing another port.");
      }
      portNumber_ = int16_t(n);
      return;
    }
    case kReadLength:
    case kReceiveThreshold: {
      int32_t n = IntegerOf(value, id == kReadLength ? "read length" : "receive threshold");
      if (n < 0 || n > INT16_MAX) {
        throw ControlError("The serial port's " +
                           std::string(id == kReadLength ? "read length" : "receive threshold") +
                           " cannot be " + std::to_string(n) + ".");
      }
      (id == kReadLength ? readLength_ : threshold_) = int16_t(n);
      return;
    }
    case kOpenState:
      if (FlagOf(value)) {
        Open();
      } else {
        Close();
      }
      return;
    case kLineSettings:
      if (value.type() != VarType::BStr) {
        throw ControlError(
            "The serial port's line settings must be text such as \"115200,n,8,1\".");
      }
      PutLineSettings(value.bstr());
      return;
    case kTransmitData:
      Transmit(value);
      return;
    case kReceiveFormat: {
      int32_t f = IntegerOf(value, "receive format");
      if (f != 0 && f != 1) {
        throw ControlError("The serial port's receive format cannot be " + std::to_string(f) +
                           "; use 0 for text or 1 for bytes.");
      }
      receiveFormat_ = f;
      return;
    }
    default:
      throw NoSuchProperty("serial port", id, PropertyAccess::Set);
  }
}

Variant SerialControl::GetProperty(DispId id) {
  switch (id) {
    case kPortNumber:
      return Variant::I2(portNumber_);
    case kReadLength:
      return Variant::I2(readLength_);
    case kOpenState:
      return Variant::Bool(state_ != State::Closed);
    case kReceiveThreshold:
      return Variant::I2(threshold_);
    case kLineSettings:
      return Variant::BStr(lineSettingsText_);
    case kReceivedData:
      return TakeReceived();
    case kEventCode:
      return Variant::I2(eventCode_);
    case kReceiveFormat:
      return Variant::I4(receiveFormat_);
    default:
      throw NoSuchProperty("serial port", id, PropertyAccess::Read);
  }
}

void SerialControl::Open() {
  if (state_ != State::Closed) return;
  const auto dataDir = DataDirectory();
  const auto device = SerialDevicePath(dataDir, portNumber_);
  device_ = device.string();
  // Messages name what the operator bound, not our link to it.
  const PortMapping mapping = DescribePort(dataDir, portNumber_);
  SerialFailureContext context{portNumber_,
                               mapping.device.string(),
                               PortLinkPath(dataDir, portNumber_).string(),
                               lineSettingsText_,
                               "",
                               mapping.linked};
  port_.setPortName(QString::fromStdString(device_));
  if (!port_.open(QIODevice::ReadWrite)) {
    const auto error = port_.error();
    context.detail = port_.errorString().toStdString();
    port_.clearError();
    std::error_code ec;
    const bool exists = std::filesystem::exists(device, ec);
    const bool accessible = ::access(device_.c_str(), R_OK | W_OK) == 0;
    throw ControlError(SerialFailureText(ClassifyOpenFailure(error, exists, accessible), context));
  }
  if (!ApplyLineSettings(context.detail)) {
    port_.close();
    throw ControlError(SerialFailureText(SerialFailure::SettingsRejected, context));
  }
  // Whatever the device held before this open belongs to nobody.
  ::tcflush(port_.handle(), TCIFLUSH);
  NoteOpenedDevice();
  pending_.clear();
  writeErrors_ = 0;
  lossPending_ = false;
  ++generation_;
  state_ = State::Open;
  Watch();
}

void SerialControl::Close() {
  ++generation_;
  state_ = State::Closed;
  lossPending_ = false;
  reopenTimer_.stop();
  Unwatch();
  if (port_.isOpen()) port_.close();
  pending_.clear();
}

bool SerialControl::ApplyLineSettings(std::string& detail) {
  const auto& s = lineSettings_;
  const bool ok =
      port_.setBaudRate(s.baud) && port_.setDataBits(QSerialPort::DataBits(s.dataBits)) &&
      port_.setParity(QtParity(s.parity)) && port_.setStopBits(QtStopBits(s.stopBits)) &&
      port_.setFlowControl(QSerialPort::NoFlowControl);
  if (!ok) {
    detail = port_.errorString().toStdString();
    port_.clearError();
  }
  return ok;
}

void SerialControl::PutLineSettings(const std::string& text) {
  auto parsed = ParseLineSettings(text);
  if (!parsed) throw ControlError(MalformedLineSettingsText(text));
  if (state_ != State::Open) {
    // Closed: used at the next open. Lost: put on the device when it is back.
    lineSettings_ = *parsed;
    lineSettingsText_ = text;
    return;
  }
  const LineSettings previous = lineSettings_;
  lineSettings_ = *parsed;
  std::string detail;
  if (ApplyLineSettings(detail)) {
    lineSettingsText_ = text;
    return;
  }
  lineSettings_ = previous;
  SerialFailureContext context{portNumber_, device_, "", text, detail};
  Close();
  throw ControlError(SerialFailureText(SerialFailure::SettingsRejected, context));
}

void SerialControl::Transmit(const Variant& value) {
  const char* data = nullptr;
  size_t size = 0;
  if (value.type() == VarType::UI1Array) {
    data = reinterpret_cast<const char*>(value.bytes().data());
    size = value.bytes().size();
  } else if (value.type() == VarType::BStr) {
    data = value.bstr().data();
    size = value.bstr().size();
  } else {
    throw ControlError("Data sent to the serial port must be an array of bytes.");
  }
  if (state_ == State::Closed) {
    throw ControlError("Cannot send to " + PortName() + ": the port is not open; connect first.");
  }
  // A vanished device swallows what is sent until it is back, as a cable would.
  if (state_ == State::Lost || lossPending_ || size == 0) return;
  port_.write(data, qint64(size));
  // Callers pace single bytes in a busy wait without returning to the event
  // loop, so each write has to reach the device now, not on the next pass.
  port_.flush();
}

Variant SerialControl::TakeReceived() {
  // The first read of a wake-up's notification takes what the wake-up read.
  const bool justRead = std::exchange(justRead_, false);
  if (state_ == State::Open && !lossPending_ && !justRead) {
    const Drained drained = DrainDevice(Until::Empty);
    if (drained.bytes > 0) emptyReads_ = 0;
    if (drained.deviceGone) StartLoss();
  }
  size_t n = pending_.size();
  if (readLength_ > 0) n = std::min(n, size_t(readLength_));
  if (receiveFormat_ == 0) {
    std::string text(pending_.begin(), pending_.begin() + ptrdiff_t(n));
    pending_.erase(pending_.begin(), pending_.begin() + ptrdiff_t(n));
    return Variant::BStr(std::move(text));
  }
  if (n == pending_.size()) return Variant::Bytes(std::exchange(pending_, {}));
  ByteArray out(pending_.begin(), pending_.begin() + ptrdiff_t(n));
  pending_.erase(pending_.begin(), pending_.begin() + ptrdiff_t(n));
  return Variant::Bytes(std::move(out));
}

void SerialControl::Watch() {
  // Qt's own notifier would read every chunk into Qt's buffer as it arrives,
  // waking the thread each time; it stays off, and nothing here calls the
  // port's read functions, which would switch it on again.
  for (QSocketNotifier* notifier : port_.findChildren<QSocketNotifier*>())
    if (notifier->type() == QSocketNotifier::Read) notifier->setEnabled(false);
  fd_ = int(port_.handle());
  readable_.setSocket(fd_);
  readable_.setEnabled(true);
  emptyReads_ = 0;
}

void SerialControl::Unwatch() {
  holdOff_.stop();
  readable_.setEnabled(false);
}

SerialControl::Drained SerialControl::DrainDevice(Until until) {
  // The port is non-blocking with VMIN and VTIME 0: a read of a quiet
  // terminal gives 0, and only such a read says the queue is empty (a short
  // one may leave bytes the kernel has not yet moved into it).
  Drained drained;
  uint8_t chunk[4096];
  for (;;) {
    const ssize_t n = ::read(fd_, chunk, sizeof chunk);
    if (n > 0) {
      pending_.insert(pending_.end(), chunk, chunk + n);
      drained.bytes += size_t(n);
      if (until == Until::ShortRead && size_t(n) < sizeof chunk) return drained;
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    drained.deviceGone = n < 0 && errno != EAGAIN;
    return drained;
  }
}

void SerialControl::OnReadable() {
  readable_.setEnabled(false);
  if (state_ != State::Open || lossPending_) return;
  const Drained drained = DrainDevice(Until::ShortRead);
  if (drained.deviceGone) {
    StartLoss();
    return;
  }
  if (drained.bytes == 0) {
    // Readable and empty: a terminal that was hung up (an adapter pulled
    // out) says so for ever. Once may be a read that came first.
    pollfd p{fd_, POLLIN, 0};
    const bool hungUp = ::poll(&p, 1, 0) > 0 && (p.revents & (POLLHUP | POLLERR | POLLNVAL));
    if (hungUp || ++emptyReads_ >= 2) {
      StartLoss();
    } else {
      readable_.setEnabled(true);
    }
    return;
  }
  emptyReads_ = 0;
  holdOff_.start();
  NotifyIfWaiting();
}

void SerialControl::OnHoldOffEnd() {
  if (state_ != State::Open || lossPending_) return;
  const Drained drained = DrainDevice(Until::ShortRead);
  if (drained.deviceGone) {
    StartLoss();
  } else if (drained.bytes == 0) {
    // Quiet again: the next bytes are handed on as soon as they come.
    readable_.setEnabled(true);
  } else {
    emptyReads_ = 0;
    holdOff_.start();
    NotifyIfWaiting();
  }
}

void SerialControl::NotifyIfWaiting() {
  if (threshold_ <= 0 || pending_.size() < size_t(threshold_)) return;
  justRead_ = true;
  Notify(kEventReceive);
  justRead_ = false;
}

void SerialControl::OnError(QSerialPort::SerialPortError error) {
  if (state_ != State::Open) return;
  // Reading is the control's own; what Qt reports here comes from writing.
  const bool ioError = error == QSerialPort::ReadError || error == QSerialPort::WriteError;
  if (error != QSerialPort::ResourceError && !(ioError && ++writeErrors_ >= 2)) return;
  StartLoss();
}

void SerialControl::StartLoss() {
  if (lossPending_) return;
  // A dead descriptor stays readable; everything after the first sign is
  // ignored until the port is closed, right after the current handler.
  lossPending_ = true;
  Unwatch();
  const unsigned generation = generation_;
  QMetaObject::invokeMethod(
      this, [this, generation] { HandleLoss(generation); }, Qt::QueuedConnection);
}

void SerialControl::HandleLoss(unsigned generation) {
  if (generation != generation_ || state_ != State::Open) return;
  lossPending_ = false;
  // Bytes that arrived before the device went are still owed to the reader.
  (void)DrainDevice(Until::Empty);
  Unwatch();
  port_.close();
  ++generation_;
  state_ = State::Lost;
  reopenTimer_.start();
  if (!pending_.empty() && threshold_ > 0) Notify(kEventReceive);
  if (state_ == State::Lost) Notify(kEventDeviceLost);
}

void SerialControl::TryReopen() {
  if (state_ != State::Lost) {
    reopenTimer_.stop();
    return;
  }
  if (ptyLink_ && StampOfLink(device_) == ptyLink_) return;
  if (!port_.open(QIODevice::ReadWrite)) {
    port_.clearError();
    return;
  }
  std::string detail;
  if (!ApplyLineSettings(detail)) {
    port_.close();
    return;
  }
  NoteOpenedDevice();
  reopenTimer_.stop();
  writeErrors_ = 0;
  ++generation_;
  state_ = State::Open;
  Watch();
}

void SerialControl::NoteOpenedDevice() {
  ptyLink_.reset();
  if (IsPseudoTerminal(device_)) ptyLink_ = StampOfLink(device_);
}

void SerialControl::Notify(int16_t code) {
  eventCode_ = code;
  RaiseEvent(kNotifyEvent);
}

}  // namespace dashvell
