#include "server_module.h"

#include <atomic>

#include "class_factory.h"
#include "class_registration.h"
#include "type_info_cache.h"

namespace orvik::flash {

namespace {
HMODULE g_module = nullptr;
std::atomic<long> g_objects{0};
std::atomic<long> g_locks{0};
}  // namespace

HMODULE ServerModule() { return g_module; }

std::wstring ServerModulePath() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    DWORD n = GetModuleFileNameW(g_module, &path[0], static_cast<DWORD>(path.size()));
    if (n == 0) return std::wstring();
    if (n < path.size()) {
      path.resize(n);
      return path;
    }
    path.resize(path.size() * 2);
  }
}

void ServerObjectCreated() { ++g_objects; }
void ServerObjectDestroyed() { --g_objects; }
void ServerLock(bool lock) {
  if (lock) {
    ++g_locks;
  } else {
    --g_locks;
  }
}
bool ServerCanUnload() { return g_objects.load() == 0 && g_locks.load() == 0; }

}  // namespace orvik::flash

using namespace orvik::flash;

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  switch (reason) {
    case DLL_PROCESS_ATTACH:
      g_module = instance;
      DisableThreadLibraryCalls(instance);
      break;
    case DLL_PROCESS_DETACH:
      ReleaseTypeInfos();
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

extern "C" HRESULT WINAPI DllCanUnloadNow() { return ServerCanUnload() ? S_OK : S_FALSE; }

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
