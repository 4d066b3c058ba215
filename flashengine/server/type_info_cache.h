#pragma once
// The server's type library FLASHLib (resource 1 TYPELIB of Flash.dll), loaded once, and
// the ITypeInfo of each interface, cached on first use.  IDispatch of every interface is
// served from here.

#include <windows.h>
#include <ole2.h>

namespace orvik::flash {

enum class TypeInfoId { Generic, SelaIII, SelaZenth, Isp, IspExtended, Count };

// The cached type information (not AddRef'ed for the caller: it lives until unload).
HRESULT GetTypeInfoOf(TypeInfoId id, ITypeInfo** out);
// At DLL_PROCESS_DETACH.
void ReleaseTypeInfos();

}  // namespace orvik::flash
