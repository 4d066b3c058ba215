// The entry points of VexBusProperties.dll: DllMain and the four exports of an in-process
// server.  No C++ exception leaves an export.
#include <windows.h>

#include "comserver/com_server.h"
#include "i2c_parm.h"
#include "server_definition.h"

using namespace orvik;

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) {
  switch (reason) {
    case DLL_PROCESS_ATTACH:
      comserver::AttachModule(instance, busprops::BusPropertiesServer());
      break;
    case DLL_PROCESS_DETACH:
      if (!reserved) busprops::UnregisterI2CParmClass(instance);  // an unload, not the process end
      comserver::DetachModule(reserved);
      break;
  }
  return TRUE;
}

extern "C" HRESULT WINAPI DllGetClassObject(REFCLSID clsid, REFIID riid, void** out) {
  return comserver::GetClassObject(clsid, riid, out);
}

extern "C" HRESULT WINAPI DllCanUnloadNow() {
  return comserver::CanUnloadNow();
}

extern "C" HRESULT WINAPI DllRegisterServer() {
  return comserver::RegisterServer();
}

extern "C" HRESULT WINAPI DllUnregisterServer() {
  return comserver::UnregisterServer();
}
