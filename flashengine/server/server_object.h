#pragma once
// What every engine COM object shares: its reference count, its place in the module's
// object count (DllCanUnloadNow) and its creation by the class factory.  `Object` names
// the final class, which befriends this base so that only Create makes it.

#include <windows.h>

#include <new>

#include "dispatch_part.h"
#include "server_module.h"

namespace orvik::flash {

template <class Object>
class ServerObject : public ComIdentity {
 public:
  // The class factory's CreateInstance: a new object asked for `riid`; the caller holds the
  // only reference afterwards (none when the object does not answer `riid`).
  static HRESULT Create(REFIID riid, void** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    Object* object = new (std::nothrow) Object();
    if (!object) return E_OUTOFMEMORY;
    object->AddRefOf();
    const HRESULT hr = object->QueryInterfaceOf(riid, out);
    object->ReleaseOf();
    return hr;
  }

  ULONG AddRefOf() override { return static_cast<ULONG>(InterlockedIncrement(&refs_)); }

  ULONG ReleaseOf() override {
    const LONG n = InterlockedDecrement(&refs_);
    if (n == 0) delete static_cast<Object*>(this);
    return static_cast<ULONG>(n);
  }

 protected:
  ServerObject() { ServerObjectCreated(); }
  ~ServerObject() { ServerObjectDestroyed(); }

 private:
  LONG refs_ = 0;
};

}  // namespace orvik::flash
