#pragma once
// "Flash.Sela": one engine object with three dual interfaces, IGeneric (its identity and
// IDispatch), ISelaIII and ISelaZenth, over one engine context.

#include <windows.h>

#include "comserver/dispatch_part.h"
#include "engine_object_core.h"
#include "generic_part.h"
#include "sela_iii_part.h"
#include "sela_zenth_part.h"
#include "comserver/server_object.h"

namespace orvik::flash {

class SelaObject final : public comserver::ServerObject<SelaObject> {
 public:
  HRESULT QueryInterfaceOf(REFIID riid, void** out) override;

 private:
  friend class comserver::ServerObject<SelaObject>;
  SelaObject() = default;
  ~SelaObject() = default;

  GenericPart generic_{*this, core_};
  SelaIIIPart selaIII_{*this, core_};
  SelaZenthPart selaZenth_{*this, core_};
  EngineObjectCore core_;
};

}  // namespace orvik::flash
