// The entry points of Flash.dll: DllMain and the four exports of an in-process server.
// No C++ exception leaves an export.
#include <windows.h>

#include "class_registration.h"
#include "comserver/com_server.h"

using namespace orvik;

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) {
  switch (reason) {
    case DLL_PROCESS_ATTACH:
      comserver::AttachModule(instance, flash::FlashServer());
      break;
    case DLL_PROCESS_DETACH:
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
