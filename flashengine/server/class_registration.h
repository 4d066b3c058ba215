#pragma once
// The creatable classes of the server and their registry entries.
//
// Each class writes under HKEY_CLASSES_ROOT:
//   <ProgID>.1                 "<Name>", subkey CLSID = "{clsid}"
//   <ProgID>                   "<Name>", subkey CLSID = "{clsid}", subkey CurVer = "<ProgID>.1"
//   CLSID\{clsid}              "<Name>", subkeys ProgID, VersionIndependentProgID,
//                              Programmable (empty), InprocServer32 (the server's path,
//                              ThreadingModel = "Apartment"), TypeLib = "{libid}"
// Registration replaces an existing class key; unregistration removes the three keys
// (never CLSID itself).  The type library is registered and unregistered with them.

#include <windows.h>

namespace orvik::flash {

// Makes a new object of the class and asks it for `riid`.
using CreateObjectFn = HRESULT (*)(REFIID riid, void** out);

struct ComClass {
  const CLSID* clsid;
  const wchar_t* progId;  // version-independent ProgID, such as L"Flash.Sela"
  const wchar_t* name;    // class name text, such as L"Sela Class"
  CreateObjectFn create;
};

// The table of every class the server serves (terminated by the size).
const ComClass* ServerClasses(size_t* count);
const ComClass* FindServerClass(REFCLSID clsid);

HRESULT RegisterServer();
HRESULT UnregisterServer();

}  // namespace orvik::flash
