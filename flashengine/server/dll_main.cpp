// DllMain of Flash.dll: the module joins its server definition.  The four exports of
// the server are comserver/server_exports.cpp.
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
