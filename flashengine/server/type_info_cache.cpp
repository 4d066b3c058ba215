/*
 * Loads the server's type library from the module's own path at most once and keeps, per
 * TypeInfoId, the ITypeInfo found by that interface's IID, all behind one mutex. GetTypeInfoOf
 * fills a slot on its first request and hands out the same cached pointer after that.
 * ReleaseTypeInfos empties every slot and then drops the library, so a later request would load
 * both again.
 */
#include "type_info_cache.h"

#include <oleauto.h>

#include <mutex>
#include <string>

#include "flash_engine.h"
#include "server_module.h"

namespace orvik::flash {

namespace {

// Indexed by TypeInfoId, so the order here must follow the enum's order; the static_assert below
// checks only the count, not the order.
const IID* const kInterfaceIds[] = {&IID_IGeneric, &IID_ISelaIII, &IID_ISelaZenth, &IID_IISP,
                                    &IID_IISPExtended};
static_assert(sizeof(kInterfaceIds) / sizeof(kInterfaceIds[0]) == static_cast<size_t>(TypeInfoId::Count),
              "one IID per type info id");

std::mutex g_lock;
ITypeLib* g_library = nullptr;
ITypeInfo* g_infos[static_cast<size_t>(TypeInfoId::Count)] = {};

HRESULT LoadLibraryLocked() {
  if (g_library) return S_OK;
  const std::wstring path = ServerModulePath();
  if (path.empty()) return E_UNEXPECTED;
  return LoadTypeLibEx(path.c_str(), REGKIND_NONE, &g_library);
}

}  // namespace

HRESULT GetTypeInfoOf(TypeInfoId id, ITypeInfo** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  const size_t index = static_cast<size_t>(id);
  if (index >= static_cast<size_t>(TypeInfoId::Count)) return E_INVALIDARG;
  std::lock_guard<std::mutex> hold(g_lock);
  // The slot is filled once, and a failed lookup leaves it null, so the next call tries again.
  if (!g_infos[index]) {
    HRESULT hr = LoadLibraryLocked();
    if (FAILED(hr)) return hr;
    hr = g_library->GetTypeInfoOfGuid(*kInterfaceIds[index], &g_infos[index]);
    if (FAILED(hr)) return hr;
  }
  *out = g_infos[index];
  return S_OK;
}

void ReleaseTypeInfos() {
  // Called under the loader lock: releasing objects of oleaut32 here is what Wine's own
  // servers do too.
  for (ITypeInfo*& info : g_infos) {
    if (info) info->Release();
    // Slots are nulled as well as released, so a later GetTypeInfoOf reloads instead of handing
    // out a released pointer.
    info = nullptr;
  }
  if (g_library) g_library->Release();
  g_library = nullptr;
}

}  // namespace orvik::flash
