#pragma once
// The plumbing every in-process COM server deliverable of ORVIK shares (Flash.dll, the bus
// properties server, ...): one class table that drives both registration and the class
// factory, the widl type library embedded in the DLL as resource `1 TYPELIB`, the type
// information of its interfaces cached on first use, and the module's lock count that
// decides DllCanUnloadNow.  The templates built on it are in dispatch_part.h (IDispatch of
// one dual interface) and server_object.h (reference count and creation of an object).
//
// A server describes itself once, as a constant `ServerDefinition`; its DllMain attaches
// the module to it, and the four other entry points, the same for every server, are
// server_exports.cpp beside this file (each server DLL compiles it):
//
//   const comserver::ComClass kClasses[] = {
//       {&CLSID_Thing, L"Vendor.Thing", L"Thing Class", &ThingObject::Create}};
//   const comserver::ServerDefinition kServer = {kClasses, 1, &LIBID_ThingLib, 1, 0, 0x409};
//
//   DllMain:             DLL_PROCESS_ATTACH -> comserver::AttachModule(instance, kServer)
//                        DLL_PROCESS_DETACH -> comserver::DetachModule(reserved)
//   DllGetClassObject    -> comserver::GetClassObject(clsid, riid, out)
//   DllCanUnloadNow      -> comserver::CanUnloadNow()
//   DllRegisterServer    -> comserver::RegisterServer()
//   DllUnregisterServer  -> comserver::UnregisterServer()
//
// None of these functions throws.  The CMake function `orvik_com_type_library` (in
// comserver/CMakeLists.txt) compiles the server's IDL with widl into the header, the
// interface ids and the .tlb that the server's resource script embeds as `1 TYPELIB`.
//
// Registry entries written for each class under HKEY_CLASSES_ROOT:
//   <ProgID>.1                 "<Name>", subkey CLSID = "{clsid}"
//   <ProgID>                   "<Name>", subkey CLSID = "{clsid}", subkey CurVer = "<ProgID>.1"
//   CLSID\{clsid}              "<Name>", subkeys ProgID, VersionIndependentProgID,
//                              Programmable (empty), InprocServer32 (the server's path,
//                              ThreadingModel = "Apartment"), TypeLib = "{libid}"
// Registration replaces an existing class key; unregistration removes the three keys
// (never CLSID itself).  The type library is registered and unregistered with them.

#include <windows.h>
#include <ole2.h>

#include <cstddef>
#include <string>

namespace orvik::comserver {

// Makes a new object of a class and asks it for `riid` (the class factory's CreateInstance).
using CreateObjectFn = HRESULT (*)(REFIID riid, void** out);

// One creatable class of a server.
struct ComClass {
  const CLSID* clsid;
  const wchar_t* progId;  // version-independent ProgID, such as L"Flash.Sela"
  const wchar_t* name;    // class name text, such as L"Sela Class"
  CreateObjectFn create;
};

// Everything that tells one server from another.
struct ServerDefinition {
  const ComClass* classes;
  size_t classCount;
  const GUID* libid;  // the embedded type library's LIBID, its version and locale
  WORD libMajor;
  WORD libMinor;
  LCID libLcid;
};

// DllMain, DLL_PROCESS_ATTACH: remembers the module and its definition (which must outlive
// the module: a namespace-scope constant).
void AttachModule(HINSTANCE module, const ServerDefinition& server);
// DllMain, DLL_PROCESS_DETACH with its `reserved` argument: releases the cached type
// information on an unload (at process exit other DLLs may be gone already).
void DetachModule(const void* reserved);

// The module handle (its string table, ...) and its full path (for the registry and the
// type library); an empty path when it cannot be read.
HMODULE ModuleHandle();
std::wstring ModulePath();

// The five entry points.
HRESULT GetClassObject(REFCLSID clsid, REFIID riid, void** out);
HRESULT CanUnloadNow();  // S_OK when no object lives and no lock is held, else S_FALSE
HRESULT RegisterServer();
HRESULT UnregisterServer();

// The class of `clsid` in the attached server's table, or nullptr.
const ComClass* FindClass(REFCLSID clsid);

// Every COM object of the server counts itself while it lives (server_object.h does it).
void ObjectCreated();
void ObjectDestroyed();
// IClassFactory::LockServer.
void LockModule(bool lock);

// The type information of interface `iid` from the module's type library, loaded once and
// cached until unload (not AddRef'ed for the caller).
HRESULT GetTypeInfoOf(REFIID iid, ITypeInfo** out);

}  // namespace orvik::comserver
