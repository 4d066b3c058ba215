#pragma once
// The class factory of every class of the server (one factory object per request).

#include <windows.h>
#include <ole2.h>

namespace orvik::flash {

// DllGetClassObject: the factory of the class `clsid`, asked for `riid`.
HRESULT GetClassObject(REFCLSID clsid, REFIID riid, void** out);

}  // namespace orvik::flash
