// The dispatch ids of the controls behind the seam, written once for both
// sides: the wrappers that put and get by these ids and the controls that
// answer them. Each control kind's ids sit in one small struct that the
// wrapper and the control both derive from, so the two are named alike
// (CiAngularGaugeX::kPointerValue is AngularGauge::kPointerValue).
#pragma once

#include <cstdint>

#include "platform/seam/Control.h"

namespace dashvell {

// The angular gauge: the value under the pointer, in scale units (VT_R8).
struct GaugeDispatch {
  static constexpr DispId kPointerValue = 65;
};

// The numeric display: the number shown (VT_R8).
struct DisplayDispatch {
  static constexpr DispId kShownValue = 4204;
};

// The rectangular lamp: lit in its active colour or dark (VT_BOOL).
struct LampDispatch {
  static constexpr DispId kLit = 1;
};

// The odometer counter: the number shown (VT_R8).
struct OdometerDispatch {
  static constexpr DispId kShownValue = 9;
};

// The serial communications control.
struct SerialDispatch {
  enum : DispId {
    kPortNumber = 4,         // VT_I2; port n is COMn
    kReadLength = 14,        // VT_I2, bytes one read returns at most; 0 = all waiting
    kOpenState = 20,         // VT_BOOL
    kReceiveThreshold = 21,  // VT_I2, notify when this many bytes wait; 0 = never
    kLineSettings = 23,      // VT_BSTR, "baud,parity,data bits,stop bits"
    kTransmitData = 25,      // put only: a byte array, its bytes sent in order
    kReceivedData = 26,      // get only: the bytes received since the last read
    kEventCode = 27,         // get only, VT_I2: code of the event being notified
    kReceiveFormat = 29,     // VT_I4: 0 received data as a string, 1 as a byte array
  };
  // Event dispatch id of the notification, and its event code for received
  // bytes waiting.
  static constexpr DispId kNotifyEvent = 1;
  static constexpr int16_t kEventReceive = 2;
};

}  // namespace dashvell
