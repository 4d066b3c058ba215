// Registration of the attached server: the keys of each class in its table and its
// embedded type library.
#include <windows.h>
#include <oleauto.h>
#include <olectl.h>

#include <string>

#include "comserver/com_server.h"
#include "module_state.h"

namespace orvik::comserver {

namespace {

// StringFromGUID2 writes the braced form, 38 characters plus the zero, so 40 characters suffice.
std::wstring GuidText(REFGUID guid) {
  wchar_t text[40] = {};
  StringFromGUID2(guid, text, 40);
  return text;
}

// Creates (or opens) `path` under `root` and sets its default value when `value` is given.
LONG SetKey(HKEY root, const std::wstring& path, const wchar_t* value, HKEY* keep = nullptr) {
  HKEY key = nullptr;
  LONG rc = RegCreateKeyExW(root, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE, nullptr, &key,
                            nullptr);
  if (rc != ERROR_SUCCESS) return rc;
  if (value) {
    rc = RegSetValueExW(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(value),
                        static_cast<DWORD>((wcslen(value) + 1) * sizeof(wchar_t)));
  }
  // With `keep` and success, the caller owns the open key and must close it. Otherwise the key is
  // closed here, also after a failed value write.
  if (keep && rc == ERROR_SUCCESS) {
    *keep = key;
  } else {
    RegCloseKey(key);
  }
  return rc;
}

// The size counts the terminating zero, as REG_SZ data requires.
LONG SetNamedValue(HKEY key, const wchar_t* name, const wchar_t* value) {
  return RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value),
                        static_cast<DWORD>((wcslen(value) + 1) * sizeof(wchar_t)));
}

// Deletes `path` with all its subkeys; a missing key is no error.
LONG DeleteTree(HKEY root, const std::wstring& path) {
  HKEY key = nullptr;
  LONG rc = RegOpenKeyExW(root, path.c_str(), 0, KEY_READ | KEY_WRITE, &key);
  if (rc == ERROR_FILE_NOT_FOUND) return ERROR_SUCCESS;
  if (rc != ERROR_SUCCESS) return rc;
  for (;;) {
    wchar_t name[256];
    DWORD length = 256;
    // Always the first subkey: each one found is deleted before the next look.
    if (RegEnumKeyExW(key, 0, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    rc = DeleteTree(key, name);
    if (rc != ERROR_SUCCESS) {
      RegCloseKey(key);
      return rc;
    }
  }
  RegCloseKey(key);
  // Runs only after every subkey is gone. A key that vanished meanwhile counts as success.
  rc = RegDeleteKeyW(root, path.c_str());
  return rc == ERROR_FILE_NOT_FOUND ? ERROR_SUCCESS : rc;
}

// For progId "A.B" this writes "A.B.1" and "A.B" (CurVer naming "A.B.1"), then CLSID\{clsid} with
// ProgID, VersionIndependentProgID, Programmable, InprocServer32 and TypeLib. Any failing step
// returns its error at once, and the keys written before it stay.
LONG RegisterClassKeys(const ComClass& c, const GUID& libidGuid, const std::wstring& serverPath) {
  const std::wstring clsid = GuidText(*c.clsid);
  const std::wstring libid = GuidText(libidGuid);
  const std::wstring progId = c.progId;
  const std::wstring versioned = progId + L".1";
  const std::wstring classKey = L"CLSID\\" + clsid;

  LONG rc;
  if ((rc = SetKey(HKEY_CLASSES_ROOT, versioned, c.name)) != ERROR_SUCCESS) return rc;
  if ((rc = SetKey(HKEY_CLASSES_ROOT, versioned + L"\\CLSID", clsid.c_str())) != ERROR_SUCCESS) return rc;
  if ((rc = SetKey(HKEY_CLASSES_ROOT, progId, c.name)) != ERROR_SUCCESS) return rc;
  if ((rc = SetKey(HKEY_CLASSES_ROOT, progId + L"\\CLSID", clsid.c_str())) != ERROR_SUCCESS) return rc;
  if ((rc = SetKey(HKEY_CLASSES_ROOT, progId + L"\\CurVer", versioned.c_str())) != ERROR_SUCCESS) return rc;

  // The class key is replaced as a whole, so no entry of an older registration survives.
  if ((rc = DeleteTree(HKEY_CLASSES_ROOT, classKey)) != ERROR_SUCCESS) return rc;
  if ((rc = SetKey(HKEY_CLASSES_ROOT, classKey, c.name)) != ERROR_SUCCESS) return rc;
  if ((rc = SetKey(HKEY_CLASSES_ROOT, classKey + L"\\ProgID", versioned.c_str())) != ERROR_SUCCESS) return rc;
  if ((rc = SetKey(HKEY_CLASSES_ROOT, classKey + L"\\VersionIndependentProgID", progId.c_str())) !=
      ERROR_SUCCESS)
    return rc;
  // Programmable is a marker key with no value.
  if ((rc = SetKey(HKEY_CLASSES_ROOT, classKey + L"\\Programmable", nullptr)) != ERROR_SUCCESS) return rc;
  HKEY inproc = nullptr;
  // The key is kept open so that the ThreadingModel value can be added. It is closed whether that
  // write succeeds or not.
  if ((rc = SetKey(HKEY_CLASSES_ROOT, classKey + L"\\InprocServer32", serverPath.c_str(), &inproc)) !=
      ERROR_SUCCESS)
    return rc;
  rc = SetNamedValue(inproc, L"ThreadingModel", L"Apartment");
  RegCloseKey(inproc);
  if (rc != ERROR_SUCCESS) return rc;
  return SetKey(HKEY_CLASSES_ROOT, classKey + L"\\TypeLib", libid.c_str());
}

// Deletes all three trees even after one fails and returns the first error. Keys that are already
// missing count as success.
LONG UnregisterClassKeys(const ComClass& c) {
  const std::wstring progId = c.progId;
  LONG first = ERROR_SUCCESS;
  for (const std::wstring& key : {progId + L".1", progId, L"CLSID\\" + GuidText(*c.clsid)}) {
    LONG rc = DeleteTree(HKEY_CLASSES_ROOT, key);
    if (first == ERROR_SUCCESS) first = rc;
  }
  return first;
}

// An empty module path fails before any key is written. The type library is read from the DLL's
// own file with REGKIND_NONE, so loading it registers nothing, and RegisterTypeLib then records it
// with that path.
HRESULT RegisterAll(const ServerDefinition& server) {
  const std::wstring path = ModulePath();
  if (path.empty()) return SELFREG_E_CLASS;
  for (size_t i = 0; i < server.classCount; ++i) {
    if (RegisterClassKeys(server.classes[i], *server.libid, path) != ERROR_SUCCESS) return SELFREG_E_CLASS;
  }
  ITypeLib* lib = nullptr;
  HRESULT hr = LoadTypeLibEx(path.c_str(), REGKIND_NONE, &lib);
  if (FAILED(hr)) return SELFREG_E_TYPELIB;
  hr = RegisterTypeLib(lib, const_cast<wchar_t*>(path.c_str()), nullptr);
  lib->Release();
  return SUCCEEDED(hr) ? S_OK : SELFREG_E_TYPELIB;
}

HRESULT UnregisterAll(const ServerDefinition& server) {
  HRESULT result = S_OK;
  for (size_t i = 0; i < server.classCount; ++i) {
    if (UnregisterClassKeys(server.classes[i]) != ERROR_SUCCESS) result = SELFREG_E_CLASS;
  }
  // UnRegisterTypeLib needs the platform kind. Pointer size picks SYS_WIN64 in a 64-bit build.
  const SYSKIND kind = sizeof(void*) == 8 ? SYS_WIN64 : SYS_WIN32;
  HRESULT hr = UnRegisterTypeLib(*server.libid, server.libMajor, server.libMinor, server.libLcid, kind);
  // TYPE_E_REGISTRYACCESS is not counted as a failure, and a class error already recorded takes
  // precedence over a type-library error.
  if (FAILED(hr) && hr != TYPE_E_REGISTRYACCESS && SUCCEEDED(result)) result = SELFREG_E_TYPELIB;
  return result;
}

}  // namespace

// Fails with SELFREG_E_CLASS when AttachModule has not run. Any exception, such as a failed string
// allocation, also becomes SELFREG_E_CLASS.
HRESULT RegisterServer() {
  const ServerDefinition* server = AttachedServer();
  if (!server) return SELFREG_E_CLASS;
  try {
    return RegisterAll(*server);
  } catch (...) {
    return SELFREG_E_CLASS;
  }
}

// Mirrors RegisterServer: no attached server and any exception both give SELFREG_E_CLASS.
HRESULT UnregisterServer() {
  const ServerDefinition* server = AttachedServer();
  if (!server) return SELFREG_E_CLASS;
  try {
    return UnregisterAll(*server);
  } catch (...) {
    return SELFREG_E_CLASS;
  }
}

}  // namespace orvik::comserver
