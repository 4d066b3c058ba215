#include "sela_object.h"

#include <new>

#include "server_module.h"

namespace orvik::flash {

SelaObject::SelaObject() { ServerObjectCreated(); }

SelaObject::~SelaObject() { ServerObjectDestroyed(); }

HRESULT SelaObject::Create(REFIID riid, void** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  SelaObject* object = new (std::nothrow) SelaObject();
  if (!object) return E_OUTOFMEMORY;
  object->AddRefOf();
  const HRESULT hr = object->QueryInterfaceOf(riid, out);
  object->ReleaseOf();
  return hr;
}

HRESULT SelaObject::QueryInterfaceOf(REFIID riid, void** out) {
  if (!out) return E_POINTER;
  if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IDispatch) || IsEqualIID(riid, IID_IGeneric)) {
    *out = static_cast<IGeneric*>(&generic_);
  } else if (IsEqualIID(riid, IID_ISelaIII)) {
    *out = static_cast<ISelaIII*>(&selaIII_);
  } else if (IsEqualIID(riid, IID_ISelaZenth)) {
    *out = static_cast<ISelaZenth*>(&selaZenth_);
  } else {
    *out = nullptr;
    return E_NOINTERFACE;
  }
  AddRefOf();
  return S_OK;
}

ULONG SelaObject::AddRefOf() { return static_cast<ULONG>(InterlockedIncrement(&refs_)); }

ULONG SelaObject::ReleaseOf() {
  const LONG n = InterlockedDecrement(&refs_);
  if (n == 0) delete this;
  return static_cast<ULONG>(n);
}

}  // namespace orvik::flash
