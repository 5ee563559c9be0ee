// Wrappers of the four instrument controls: each operation is one property put
// by dispatch id with exactly one argument.
#pragma once

#include <cstdint>

#include "platform/seam/Control.h"
#include "platform/seam/DispatchIds.h"

namespace dashvell {

class CiAngularGaugeX : public CControlWrapper, public GaugeDispatch {
 public:
  void SetPointerValue(double v) const { Put(kPointerValue, Variant::R8(v)); }
};

class CiAnalogDisplayX : public CControlWrapper, public DisplayDispatch {
 public:
  void SetShownValue(double v) const { Put(kShownValue, Variant::R8(v)); }
};

class CiLedRectangleX : public CControlWrapper, public LampDispatch {
 public:
  // Flags pass as VARIANT_BOOL: 0 is false, any other value true.
  void SetLampLit(int32_t flag) const { Put(kLit, Variant::Bool(flag != 0)); }
};

class CiOdometerX : public CControlWrapper, public OdometerDispatch {
 public:
  void SetShownValue(double v) const { Put(kShownValue, Variant::R8(v)); }
};

}  // namespace dashvell
