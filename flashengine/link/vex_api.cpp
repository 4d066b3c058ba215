/*
 * Fills a table of function pointers for the register access library by looking up each export by
 * name in a module that is already loaded.
 */
#include "vex_api.h"

namespace orvik::flash {

namespace {

template <class Fn>
bool Bind(HMODULE module, const char* name, Fn* slot) {
  FARPROC address = GetProcAddress(module, name);
  if (!address) return false;
  *slot = reinterpret_cast<Fn>(reinterpret_cast<void (*)()>(address));
  return true;
}

}  // namespace

bool BindVexApi(HMODULE module, VexApi* api) {
  // Bound into a local copy so that `api` changes only when every lookup succeeds, and a partial
  // binding leaves the caller's table as it was.
  VexApi bound{};
  // A null module fails at once, and the && chain stops at the first missing export, so the later
  // names are never looked up.
  const bool all = module && Bind(module, "GetDeviceHandle", &bound.GetDeviceHandle) &&
                   Bind(module, "GetDeviceParameters", &bound.GetDeviceParameters) &&
                   Bind(module, "GetErrorText", &bound.GetErrorText) &&
                   Bind(module, "GetInterfaceTypeStr", &bound.GetInterfaceTypeStr) &&
                   Bind(module, "GetMessageBoxOnErrors", &bound.GetMessageBoxOnErrors) &&
                   Bind(module, "GetNextInterface", &bound.GetNextInterface) &&
                   Bind(module, "GetTimeout", &bound.GetTimeout) &&
                   Bind(module, "MessageBoxOnErrors", &bound.MessageBoxOnErrors) &&
                   Bind(module, "MsgBoxOnErrors", &bound.MsgBoxOnErrors) &&
                   Bind(module, "SetDeviceParameters", &bound.SetDeviceParameters) &&
                   Bind(module, "SetTimeout", &bound.SetTimeout) &&
                   Bind(module, "VexInitializeEx", &bound.VexInitializeEx) &&
                   Bind(module, "VexFreeEx", &bound.VexFreeEx) &&
                   Bind(module, "VexLoadValues", &bound.VexLoadValues) &&
                   Bind(module, "VexRead", &bound.VexRead) &&
                   Bind(module, "VexReadAfterRestart", &bound.VexReadAfterRestart) &&
                   Bind(module, "VexWrite", &bound.VexWrite) &&
                   Bind(module, "VexWriteAfterRestart", &bound.VexWriteAfterRestart) &&
                   Bind(module, "VBVexWrite", &bound.VBVexWrite);
  if (all) *api = bound;
  return all;
}

}  // namespace orvik::flash
