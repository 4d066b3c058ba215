#pragma once
// "Flash.Sela": one engine object with three dual interfaces, IGeneric (its identity and
// IDispatch), ISelaIII and ISelaZenth, over one engine context.

#include <windows.h>

#include "comserver/dispatch_part.h"
#include "engine_object_core.h"
#include "generic_interface.h"
#include "sela_iii_interface.h"
#include "sela_zenth_interface.h"
#include "comserver/server_object.h"

namespace orvik::flash {

class SelaObject final : public comserver::ServerObject<SelaObject> {
 public:
  HRESULT QueryInterfaceOf(REFIID riid, void** out) override;

 private:
  friend class comserver::ServerObject<SelaObject>;
  SelaObject() = default;
  ~SelaObject() = default;

  GenericInterface generic_{*this, core_};
  SelaIIIInterface selaIII_{*this, core_};
  SelaZenthInterface selaZenth_{*this, core_};
  EngineObjectCore core_;
};

}  // namespace orvik::flash
