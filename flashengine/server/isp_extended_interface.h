#pragma once
// IISPExtended of "Flash.ISPExtended": the flash-family operations and most settings of
// "Flash.Sela" in one interface.  Every method runs exactly as the method of the same name
// of "Flash.Sela" (same lines, forwarding, timing and outputs): the device methods are
// ISelaIII's method set (kind 4), the settings IGeneric's (kind 1).  DelayDefaultGet alone
// differs: kind 3, so a ROM device type answers 79, and only the delay goes out.

#include "engine_object_core.h"
#include "flash_engine.h"
#include "generic_interface.h"
#include "sela_iii_interface.h"

namespace orvik::flash {

class IspExtendedInterface final : public GenericMethods<SelaIIIMethods<EnginePart<IISPExtended>>> {
 public:
  using GenericMethods::GenericMethods;

  STDMETHODIMP DelayDefaultGet(int a_nMcmType, int a_nActivity, short* a_psDelayDefault,
                               int* a_pnResult) override {
    if (!a_psDelayDefault) return E_POINTER;
    return core_.frame.Run({nullptr, InterfaceKind::kIspExtended, false}, nullptr, a_pnResult, {}, [&] {
      // Only the delay goes out (the power of ten is dropped); stored whatever the result.
      std::int16_t delay = *a_psDelayDefault;
      std::int16_t power = 0;
      const std::int32_t rc = core_.context.DelayDefaultGet(a_nMcmType, a_nActivity, delay, power);
      *a_psDelayDefault = delay;
      return rc;
    });
  }
};

}  // namespace orvik::flash
