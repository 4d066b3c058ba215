// DllMain of VexBusProperties.dll: the module joins its server definition.  The four exports of
// the server are comserver/server_exports.cpp.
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
