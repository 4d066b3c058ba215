#pragma once
// "Flash.ISP" and "Flash.ISPExtended": one dual interface each (also the object's
// identity and IDispatch) over an engine core of their own (a context built for device
// type 3 and a call lock).  QueryInterface answers IUnknown, IDispatch and the class's
// interface only.

#include <windows.h>

#include "dispatch_part.h"
#include "engine_object_core.h"
#include "isp_extended_part.h"
#include "isp_part.h"

namespace orvik::flash {

class IspObject final : public ComIdentity {
 public:
  static HRESULT Create(REFIID riid, void** out);

  HRESULT QueryInterfaceOf(REFIID riid, void** out) override;
  ULONG AddRefOf() override;
  ULONG ReleaseOf() override;

 private:
  IspObject();
  ~IspObject();

  IspPart isp_{*this, core_};
  LONG refs_ = 0;
  EngineObjectCore core_;
};

class IspExtendedObject final : public ComIdentity {
 public:
  static HRESULT Create(REFIID riid, void** out);

  HRESULT QueryInterfaceOf(REFIID riid, void** out) override;
  ULONG AddRefOf() override;
  ULONG ReleaseOf() override;

 private:
  IspExtendedObject();
  ~IspExtendedObject();

  IspExtendedPart ispExtended_{*this, core_};
  LONG refs_ = 0;
  EngineObjectCore core_;
};

}  // namespace orvik::flash
