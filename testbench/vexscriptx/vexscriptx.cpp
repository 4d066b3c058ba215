// Stand-in of the outside scripting object "VexScriptX.I2c": an in-process automation
// object whose SetDevice and AddDevice accept any arguments and do nothing else.
#include <windows.h>
#include <oaidl.h>
#include <olectl.h>

#include <atomic>
#include <string>

namespace {

// {6E1C2D4A-3B7F-4C1E-9A57-0D2B8E4F1A63}
constexpr CLSID kClsid = {0x6e1c2d4a, 0x3b7f, 0x4c1e, {0x9a, 0x57, 0x0d, 0x2b, 0x8e, 0x4f, 0x1a, 0x63}};
// Must match kClsid; it names the registry keys written and removed below.
constexpr wchar_t kClsidText[] = L"{6E1C2D4A-3B7F-4C1E-9A57-0D2B8E4F1A63}";
constexpr wchar_t kProgId[] = L"VexScriptX.I2c";

// The DISPIDs handed out by GetIDsOfNames and the only ones Invoke accepts.
enum Member : DISPID { kSetDevice = 1, kAddDevice = 2 };

// Live ScriptObjects and LockServer locks; DllCanUnloadNow allows unloading only when both are
// zero.
std::atomic<long> objects{0};
std::atomic<long> locks{0};
// Set in DllMain so that DllRegisterServer can register this module's own file path.
HMODULE module = nullptr;

class ScriptObject : public IDispatch {
 public:
  ScriptObject() { ++objects; }
  virtual ~ScriptObject() { --objects; }
  STDMETHODIMP QueryInterface(REFIID iid, void** out) override {
    if (!out) return E_POINTER;
    // Both interfaces are the same object; a successful query adds a reference that the caller
    // must release.
    if (iid == IID_IUnknown || iid == IID_IDispatch) {
      *out = static_cast<IDispatch*>(this);
      AddRef();
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return static_cast<ULONG>(++references_); }
  STDMETHODIMP_(ULONG) Release() override {
    const long left = --references_;
    // The count starts at 1 for the creator, so the object lives until its last reference is
    // released.
    if (left == 0) delete this;
    return static_cast<ULONG>(left);
  }
  STDMETHODIMP GetTypeInfoCount(UINT* count) override {
    if (count) *count = 0;
    return S_OK;
  }
  STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  // Names match case-insensitively. An unknown name gets DISPID_UNKNOWN while the other names are
  // still resolved, and the call then returns DISP_E_UNKNOWNNAME.
  STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) override {
    HRESULT result = S_OK;
    for (UINT i = 0; i < count; ++i) {
      if (lstrcmpiW(names[i], L"SetDevice") == 0) {
        ids[i] = kSetDevice;
      } else if (lstrcmpiW(names[i], L"AddDevice") == 0) {
        ids[i] = kAddDevice;
      } else {
        ids[i] = DISPID_UNKNOWN;
        result = DISP_E_UNKNOWNNAME;
      }
    }
    return result;
  }
  STDMETHODIMP Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS*, VARIANT* result, EXCEPINFO*,
                      UINT*) override {
    // Arguments and flags are ignored, and a requested result comes back empty.
    if (id != kSetDevice && id != kAddDevice) return DISP_E_MEMBERNOTFOUND;
    if (result) VariantInit(result);
    return S_OK;
  }

 private:
  std::atomic<long> references_{1};
};

class Factory : public IClassFactory {
 public:
  STDMETHODIMP QueryInterface(REFIID iid, void** out) override {
    if (!out) return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_IClassFactory) {
      *out = static_cast<IClassFactory*>(this);
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  // The factory is a single static object, so its reference counts are fixed values and it is
  // never deleted.
  STDMETHODIMP_(ULONG) AddRef() override { return 2; }
  STDMETHODIMP_(ULONG) Release() override { return 1; }
  STDMETHODIMP CreateInstance(IUnknown* outer, REFIID iid, void** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (outer) return CLASS_E_NOAGGREGATION;
    ScriptObject* object = new (std::nothrow) ScriptObject();
    if (!object) return E_OUTOFMEMORY;
    // On success the query's reference belongs to the caller, and Release drops the creation
    // reference; on failure that same Release deletes the object.
    const HRESULT hr = object->QueryInterface(iid, out);
    object->Release();
    return hr;
  }
  STDMETHODIMP LockServer(BOOL lock) override {
    // Each lock must be balanced by an unlock, or the module never reports that it can unload.
    locks += lock ? 1 : -1;
    return S_OK;
  }
};

Factory factory;

bool SetKey(const std::wstring& path, const wchar_t* name, const std::wstring& value) {
  HKEY key = nullptr;
  if (RegCreateKeyExW(HKEY_CLASSES_ROOT, path.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr) !=
      ERROR_SUCCESS)
    return false;
  // The size includes the terminating null; a null name writes the key's default value.
  const LONG status = RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                                     static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
  RegCloseKey(key);
  return status == ERROR_SUCCESS;
}

}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) {
    module = instance;
    // Thread attach and detach notifications are not needed.
    DisableThreadLibraryCalls(instance);
  }
  return TRUE;
}

extern "C" HRESULT WINAPI DllGetClassObject(REFCLSID clsid, REFIID iid, void** out) {
  // Only this one class is served.
  if (clsid != kClsid) return CLASS_E_CLASSNOTAVAILABLE;
  return factory.QueryInterface(iid, out);
}

extern "C" HRESULT WINAPI DllCanUnloadNow() {
  return objects == 0 && locks == 0 ? S_OK : S_FALSE;
}

extern "C" HRESULT WINAPI DllRegisterServer() {
  wchar_t path[MAX_PATH] = {};
  GetModuleFileNameW(module, path, MAX_PATH);
  const std::wstring clsidKey = std::wstring(L"CLSID\\") + kClsidText;
  // The chain stops at the first registry write that fails and returns SELFREG_E_CLASS; keys
  // already written stay in place.
  const bool ok = SetKey(clsidKey, nullptr, L"VexScriptX I2c stand-in") &&
                  SetKey(clsidKey + L"\\InprocServer32", nullptr, path) &&
                  SetKey(clsidKey + L"\\InprocServer32", L"ThreadingModel", L"Apartment") &&
                  SetKey(clsidKey + L"\\ProgID", nullptr, kProgId) && SetKey(kProgId, nullptr, kProgId) &&
                  SetKey(std::wstring(kProgId) + L"\\CLSID", nullptr, kClsidText);
  return ok ? S_OK : SELFREG_E_CLASS;
}

extern "C" HRESULT WINAPI DllUnregisterServer() {
  const std::wstring clsidKey = std::wstring(L"CLSID\\") + kClsidText;
  // Children come before parents because RegDeleteKeyW does not delete a key that still has
  // subkeys; failures are ignored and S_OK is returned regardless.
  for (const std::wstring& key : {clsidKey + L"\\InprocServer32", clsidKey + L"\\ProgID", clsidKey,
                                  std::wstring(kProgId) + L"\\CLSID", std::wstring(kProgId)})
    RegDeleteKeyW(HKEY_CLASSES_ROOT, key.c_str());
  return S_OK;
}
