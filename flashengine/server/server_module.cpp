/*
 * Holds the module handle and two atomic counts, live objects and server locks, which
 * ServerCanUnload reads to allow unloading only when both are zero.
 */
#include "server_module.h"

#include <atomic>

namespace orvik::flash {

namespace {
HMODULE g_module = nullptr;
std::atomic<long> g_objects{0};
std::atomic<long> g_locks{0};
}  // namespace

HMODULE ServerModule() {
  return g_module;
}
void SetServerModule(HMODULE module) {
  g_module = module;
}

std::wstring ServerModulePath() {
  std::wstring path(MAX_PATH, L'\0');
  // Doubles the buffer while the path fills it completely, for example 260 then 520 characters; a
  // zero return gives an empty path.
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

void ServerObjectCreated() {
  ++g_objects;
}
void ServerObjectDestroyed() {
  --g_objects;
}
void ServerLock(bool lock) {
  if (lock) {
    ++g_locks;
  } else {
    --g_locks;
  }
}
bool ServerCanUnload() {
  return g_objects.load() == 0 && g_locks.load() == 0;
}

}  // namespace orvik::flash
