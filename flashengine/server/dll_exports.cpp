// The entry points of Flash.dll: DllMain and the four exports of an in-process server.
// No C++ exception leaves an export.
#include <windows.h>
#include <olectl.h>

#include "class_factory.h"
#include "class_registration.h"
#include "server_module.h"
#include "type_info_cache.h"

using namespace orvik::flash;

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) {
  switch (reason) {
    case DLL_PROCESS_ATTACH:
      SetServerModule(instance);
      DisableThreadLibraryCalls(instance);
      break;
    case DLL_PROCESS_DETACH:
      // At process exit other DLLs may be gone already: only an unload releases them.
      if (!reserved) ReleaseTypeInfos();
      break;
  }
  return TRUE;
}

extern "C" HRESULT WINAPI DllGetClassObject(REFCLSID clsid, REFIID riid, void** out) {
  try {
    return GetClassObject(clsid, riid, out);
  } catch (...) {
    if (out) *out = nullptr;
    return E_UNEXPECTED;
  }
}

extern "C" HRESULT WINAPI DllCanUnloadNow() {
  return ServerCanUnload() ? S_OK : S_FALSE;
}

extern "C" HRESULT WINAPI DllRegisterServer() {
  try {
    return RegisterServer();
  } catch (...) {
    return SELFREG_E_CLASS;
  }
}

extern "C" HRESULT WINAPI DllUnregisterServer() {
  try {
    return UnregisterServer();
  } catch (...) {
    return SELFREG_E_CLASS;
  }
}
