// Wrapper of the serial communications control: one property access by
// dispatch id per operation.
#pragma once

#include <string>

#include "platform/seam/Control.h"
#include "platform/seam/DispatchIds.h"

namespace dashvell {

// Each setter Puts a Variant of one fixed type under one dispatch id, and each getter Gets by id
// and converts. Port number, read length and receive threshold go as 16-bit I2 values, the receive
// format as a 32-bit I4, and the line settings as a BStr.
class CMSComm : public CControlWrapper, public SerialDispatch {
 public:
  void SetPortNumber(int16_t n) const { Put(kPortNumber, Variant::I2(n)); }
  void SetReadLength(int16_t n) const { Put(kReadLength, Variant::I2(n)); }
  void SetOpenState(bool open) const { Put(kOpenState, Variant::Bool(open)); }
  bool GetOpenState() const { return Get(kOpenState).boolValue(); }
  void SetReceiveThreshold(int16_t n) const { Put(kReceiveThreshold, Variant::I2(n)); }
  void SetLineSettings(const std::string& s) const { Put(kLineSettings, Variant::BStr(s)); }
  // It takes a ready-made Variant, so the caller builds the payload, as GatewayCommands does with
  // a one-byte Variant::Bytes per call.
  void SetTransmitData(const Variant& bytes) const { Put(kTransmitData, bytes); }
  Variant GetReceivedData() const { return Get(kReceivedData); }
  int16_t GetEventCode() const { return Get(kEventCode).i2(); }
  void SetReceiveFormat(int32_t f) const { Put(kReceiveFormat, Variant::I4(f)); }
};

}  // namespace dashvell
