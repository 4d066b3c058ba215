#pragma once
// What every COM object of a server shares: its reference count, its place in the module's
// object count (DllCanUnloadNow) and its creation by the class factory.  `Object` names
// the final class, which befriends this base so that only Create makes it; it answers
// QueryInterfaceOf for its interface parts (dispatch_part.h).
//
//   class ThingObject final : public comserver::ServerObject<ThingObject> {
//    public:
//     HRESULT QueryInterfaceOf(REFIID riid, void** out) override;
//    private:
//     friend class comserver::ServerObject<ThingObject>;
//     ThingObject() = default;
//     ThingPart thing_{*this};
//   };
//
// `&ThingObject::Create` is the class's entry in the server's class table.

#include <windows.h>

#include <new>

#include "comserver/com_server.h"
#include "comserver/dispatch_part.h"

namespace orvik::comserver {

template <class Object>
class ServerObject : public ComIdentity {
 public:
  // A new object asked for `riid`; the caller holds the only reference afterwards (none
  // when the object does not answer `riid`).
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
  ServerObject() { ObjectCreated(); }
  ~ServerObject() { ObjectDestroyed(); }

 private:
  LONG refs_ = 0;
};

}  // namespace orvik::comserver
