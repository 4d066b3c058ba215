#pragma once
// "Flash.Sela": one engine object with three dual interfaces, IGeneric (its identity and
// IDispatch), ISelaIII and ISelaZenth, over one engine context.

#include <windows.h>

#include "dispatch_part.h"
#include "engine_object_core.h"
#include "generic_part.h"
#include "sela_iii_part.h"
#include "sela_zenth_part.h"

namespace orvik::flash {

class SelaObject final : public ComIdentity {
 public:
  // The class factory's CreateInstance: a new object asked for `riid`.
  static HRESULT Create(REFIID riid, void** out);

  HRESULT QueryInterfaceOf(REFIID riid, void** out) override;
  ULONG AddRefOf() override;
  ULONG ReleaseOf() override;

 private:
  SelaObject();
  ~SelaObject();

  GenericPart generic_{*this, core_};
  SelaIIIPart selaIII_{*this, core_};
  SelaZenthPart selaZenth_{*this, core_};
  LONG refs_ = 0;
  EngineObjectCore core_;
};

}  // namespace orvik::flash
