// The four exports of an in-process server, the same for every server of ORVIK: each DLL
// compiles this file beside its own DllMain (which attaches the module to its
// ServerDefinition) and lists the four names in its .def file.  No C++ exception leaves
// them (the comserver functions do not throw).
#include <windows.h>

#include "comserver/com_server.h"

extern "C" HRESULT WINAPI DllGetClassObject(REFCLSID clsid, REFIID riid, void** out) {
  return orvik::comserver::GetClassObject(clsid, riid, out);
}

extern "C" HRESULT WINAPI DllCanUnloadNow() {
  return orvik::comserver::CanUnloadNow();
}

extern "C" HRESULT WINAPI DllRegisterServer() {
  return orvik::comserver::RegisterServer();
}

extern "C" HRESULT WINAPI DllUnregisterServer() {
  return orvik::comserver::UnregisterServer();
}
