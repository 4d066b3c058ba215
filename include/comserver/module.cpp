// The module's handle, its server definition and its count of live objects and locks.
#include <atomic>

#include "comserver/com_server.h"
#include "module_state.h"

namespace orvik::comserver {

namespace {
HMODULE g_module = nullptr;
const ServerDefinition* g_server = nullptr;
std::atomic<long> g_objects{0};
std::atomic<long> g_locks{0};
}  // namespace

// Keeps only a pointer to `server`, so the definition must outlive the module's use.
// DisableThreadLibraryCalls stops thread attach and detach notifications to this module.
void AttachModule(HINSTANCE module, const ServerDefinition& server) {
  g_module = module;
  g_server = &server;
  DisableThreadLibraryCalls(module);
}

// A null `reserved` means an unload by FreeLibrary rather than process exit. Only then are the
// cached type library and type infos released.
void DetachModule(const void* reserved) {
  if (!reserved) ReleaseTypeInfos();
}

const ServerDefinition* AttachedServer() {
  return g_server;
}

HMODULE ModuleHandle() {
  return g_module;
}

// Starts at MAX_PATH and doubles whenever the name fills the whole buffer, which signals
// truncation. A result of 0 is a failure and gives an empty path.
std::wstring ModulePath() {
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

void ObjectCreated() {
  ++g_objects;
}
void ObjectDestroyed() {
  --g_objects;
}
void LockModule(bool lock) {
  if (lock) {
    ++g_locks;
  } else {
    --g_locks;
  }
}
// S_OK only when no object and no lock remains.
HRESULT CanUnloadNow() {
  return g_objects.load() == 0 && g_locks.load() == 0 ? S_OK : S_FALSE;
}

}  // namespace orvik::comserver
