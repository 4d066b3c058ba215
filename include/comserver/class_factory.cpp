// The class factory of every class in the attached server's table (one factory object per
// request).
#include <new>

#include "comserver/com_server.h"
#include "module_state.h"

namespace orvik::comserver {

namespace {

// One factory serves one class-table entry and deletes itself when its last reference is released.
class ClassFactory final : public IClassFactory {
 public:
  // Counting the factory as a live object keeps CanUnloadNow from reporting S_OK while a client
  // holds it.
  explicit ClassFactory(const ComClass& c) : class_(c) { ObjectCreated(); }
  ~ClassFactory() { ObjectDestroyed(); }

  STDMETHODIMP QueryInterface(REFIID riid, void** out) override {
    if (!out) return E_POINTER;
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IClassFactory)) {
      *out = static_cast<IClassFactory*>(this);
      AddRef();
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return InterlockedIncrement(&refs_); }
  STDMETHODIMP_(ULONG) Release() override {
    ULONG n = InterlockedDecrement(&refs_);
    if (n == 0) delete this;
    return n;
  }

  STDMETHODIMP CreateInstance(IUnknown* outer, REFIID riid, void** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    // Aggregation is refused, and exceptions from the class's create function are turned into
    // HRESULTs so that none crosses the COM boundary.
    if (outer) return CLASS_E_NOAGGREGATION;
    try {
      return class_.create(riid, out);
    } catch (const std::bad_alloc&) {
      return E_OUTOFMEMORY;
    } catch (...) {
      return E_UNEXPECTED;
    }
  }
  STDMETHODIMP LockServer(BOOL lock) override {
    LockModule(lock != FALSE);
    return S_OK;
  }

 private:
  // Refers into the attached server's table, which must outlive the module.
  const ComClass& class_;
  LONG refs_ = 0;
};

}  // namespace

const ComClass* FindClass(REFCLSID clsid) {
  const ServerDefinition* server = AttachedServer();
  if (!server) return nullptr;
  // Linear search of the table; the result is also nullptr when no server is attached.
  for (size_t i = 0; i < server->classCount; ++i) {
    if (IsEqualCLSID(*server->classes[i].clsid, clsid)) return &server->classes[i];
  }
  return nullptr;
}

HRESULT GetClassObject(REFCLSID clsid, REFIID riid, void** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  const ComClass* c = FindClass(clsid);
  if (!c) return CLASS_E_CLASSNOTAVAILABLE;
  ClassFactory* factory = new (std::nothrow) ClassFactory(*c);
  if (!factory) return E_OUTOFMEMORY;
  // The temporary reference keeps the factory alive through QueryInterface. On failure the Release
  // below deletes it; on success the caller keeps the reference that QueryInterface added.
  factory->AddRef();
  HRESULT hr = factory->QueryInterface(riid, out);
  factory->Release();
  return hr;
}

}  // namespace orvik::comserver
