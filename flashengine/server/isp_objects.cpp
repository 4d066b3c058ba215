#include "isp_objects.h"

#include <new>

#include "server_module.h"

namespace orvik::flash {

namespace {

// Creates the object, asks it for `riid` and leaves the caller's reference only.
template <class Object>
HRESULT CreateObject(Object* object, REFIID riid, void** out) {
  if (!object) return E_OUTOFMEMORY;
  object->AddRefOf();
  const HRESULT hr = object->QueryInterfaceOf(riid, out);
  object->ReleaseOf();
  return hr;
}

template <class Interface>
HRESULT Answer(REFIID riid, REFIID own, Interface* part, ComIdentity& identity, void** out) {
  if (!out) return E_POINTER;
  if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IDispatch) || IsEqualIID(riid, own)) {
    *out = part;
    identity.AddRefOf();
    return S_OK;
  }
  *out = nullptr;
  return E_NOINTERFACE;
}

}  // namespace

// ---- Flash.ISP

IspObject::IspObject() { ServerObjectCreated(); }
IspObject::~IspObject() { ServerObjectDestroyed(); }

HRESULT IspObject::Create(REFIID riid, void** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  return CreateObject(new (std::nothrow) IspObject(), riid, out);
}

HRESULT IspObject::QueryInterfaceOf(REFIID riid, void** out) {
  return Answer(riid, IID_IISP, static_cast<IISP*>(&isp_), *this, out);
}

ULONG IspObject::AddRefOf() { return static_cast<ULONG>(InterlockedIncrement(&refs_)); }

ULONG IspObject::ReleaseOf() {
  const LONG n = InterlockedDecrement(&refs_);
  if (n == 0) delete this;
  return static_cast<ULONG>(n);
}

// ---- Flash.ISPExtended

IspExtendedObject::IspExtendedObject() { ServerObjectCreated(); }
IspExtendedObject::~IspExtendedObject() { ServerObjectDestroyed(); }

HRESULT IspExtendedObject::Create(REFIID riid, void** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  return CreateObject(new (std::nothrow) IspExtendedObject(), riid, out);
}

HRESULT IspExtendedObject::QueryInterfaceOf(REFIID riid, void** out) {
  return Answer(riid, IID_IISPExtended, static_cast<IISPExtended*>(&ispExtended_), *this, out);
}

ULONG IspExtendedObject::AddRefOf() { return static_cast<ULONG>(InterlockedIncrement(&refs_)); }

ULONG IspExtendedObject::ReleaseOf() {
  const LONG n = InterlockedDecrement(&refs_);
  if (n == 0) delete this;
  return static_cast<ULONG>(n);
}

}  // namespace orvik::flash
