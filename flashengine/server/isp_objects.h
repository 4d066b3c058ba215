#pragma once
// "Flash.ISP" and "Flash.ISPExtended": one dual interface each (also the object's
// identity and IDispatch) over an engine core of their own (a context built for device
// type 3 and a call lock).  QueryInterface answers IUnknown, IDispatch and the class's
// interface only.

#include <windows.h>

#include "comserver/dispatch_part.h"
#include "engine_object_core.h"
#include "isp_extended_interface.h"
#include "isp_interface.h"
#include "comserver/server_object.h"

namespace orvik::flash {

class IspObject final : public comserver::ServerObject<IspObject> {
 public:
  HRESULT QueryInterfaceOf(REFIID riid, void** out) override;

 private:
  friend class comserver::ServerObject<IspObject>;
  IspObject() = default;
  ~IspObject() = default;

  IspInterface isp_{*this, core_};
  EngineObjectCore core_;
};

class IspExtendedObject final : public comserver::ServerObject<IspExtendedObject> {
 public:
  HRESULT QueryInterfaceOf(REFIID riid, void** out) override;

 private:
  friend class comserver::ServerObject<IspExtendedObject>;
  IspExtendedObject() = default;
  ~IspExtendedObject() = default;

  IspExtendedInterface ispExtended_{*this, core_};
  EngineObjectCore core_;
};

}  // namespace orvik::flash
