#pragma once
// Module-wide state of the engine's in-process server: the module handle, the count of
// live objects and of server locks that decide DllCanUnloadNow.

#include <windows.h>

#include <string>

namespace orvik::flash {

HMODULE ServerModule();
void SetServerModule(HMODULE module);  // DllMain
// Full path of Flash.dll itself (wide, for the registry and the type library).
std::wstring ServerModulePath();

// Every COM object of the server counts itself while it lives.
void ServerObjectCreated();
void ServerObjectDestroyed();
// IClassFactory::LockServer.
void ServerLock(bool lock);
// True when no object lives and no lock is held.
bool ServerCanUnload();

}  // namespace orvik::flash
