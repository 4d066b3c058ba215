// The module's type library (resource 1 TYPELIB), loaded once, and the ITypeInfo of each
// interface asked for, cached on first use.
#include <windows.h>
#include <oleauto.h>

#include <mutex>
#include <string>
#include <vector>

#include "comserver/com_server.h"
#include "module_state.h"

namespace orvik::comserver {

namespace {

struct CachedInfo {
  IID iid;
  ITypeInfo* info;
};

std::mutex g_lock;
ITypeLib* g_library = nullptr;
std::vector<CachedInfo> g_infos;

HRESULT LoadLibraryLocked() {
  if (g_library) return S_OK;
  const std::wstring path = ModulePath();
  if (path.empty()) return E_UNEXPECTED;
  return LoadTypeLibEx(path.c_str(), REGKIND_NONE, &g_library);
}

}  // namespace

HRESULT GetTypeInfoOf(REFIID iid, ITypeInfo** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  try {
    std::lock_guard<std::mutex> hold(g_lock);
    for (const CachedInfo& cached : g_infos) {
      if (IsEqualIID(cached.iid, iid)) {
        *out = cached.info;
        return S_OK;
      }
    }
    HRESULT hr = LoadLibraryLocked();
    if (FAILED(hr)) return hr;
    ITypeInfo* info = nullptr;
    hr = g_library->GetTypeInfoOfGuid(iid, &info);
    if (FAILED(hr)) return hr;
    g_infos.push_back({iid, info});
    *out = info;
    return S_OK;
  } catch (...) {
    return E_OUTOFMEMORY;
  }
}

void ReleaseTypeInfos() {
  // Called under the loader lock: releasing objects of oleaut32 here is what Wine's own
  // servers do too.
  for (CachedInfo& cached : g_infos) cached.info->Release();
  g_infos.clear();
  if (g_library) g_library->Release();
  g_library = nullptr;
}

}  // namespace orvik::comserver
