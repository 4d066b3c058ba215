/*
 * Binds the register access library at run time. Each call looks up its export by name under a
 * lock and caches the pointer; the module is loaded at the first lookup. When the library or an
 * export is missing, calls give 0, an empty text or kNotBound. Texts cross as OLE strings carrying
 * 8-bit bytes, so each wrapper converts both ways and frees both strings. ProcessVexBusLibrary
 * gives one instance shared by the whole process.
 */
#include "vex_bus_library.h"

#include <cstdint>
#include <mutex>

namespace orvik::busprops {

namespace {

constexpr const char* kLibraryFile = "vexapi32.dll";
constexpr int kNotBound = 18;  // the library's result for a fault

// The functions bound, each looked up by name at its first call.
enum VexFunction {
  kGetDeviceHandle,
  kGetDeviceParameters,
  kSetDeviceParameters,
  kGetMessageBoxOnErrors,
  kMessageBoxOnErrors,
  kVBGetNextInterface,
  kVBGetInterfaceTypeStr,
  kVBGetDriverMetrics,
  kVexFunctionCount
};
// Names by VexFunction index; their order must match the enum.
const char* const kFunctionNames[kVexFunctionCount] = {
    "GetDeviceHandle",    "GetDeviceParameters", "SetDeviceParameters",   "GetMessageBoxOnErrors",
    "MessageBoxOnErrors", "VBGetNextInterface",  "VBGetInterfaceTypeStr", "VBGetDriverMetrics",
};

FARPROC Lookup(VexFunction which) {
  static std::mutex lock;
  static HMODULE module = nullptr;
  static FARPROC functions[kVexFunctionCount] = {};
  // The lock covers both the module and the cache, so threads racing on a first call load and look
  // up only once.
  std::lock_guard<std::mutex> hold(lock);
  if (!functions[which]) {
    // After a failed load, module stays null and the load is tried again at the next lookup; the
    // module is never freed.
    if (!module) module = LoadLibraryA(kLibraryFile);  // the library the engine has loaded
    if (module) functions[which] = GetProcAddress(module, kFunctionNames[which]);
  }
  return functions[which];
}

template <class Function>
Function* Bound(VexFunction which) {
  // The cast goes through void* so the FARPROC converts to the wanted function type.
  return reinterpret_cast<Function*>(reinterpret_cast<void*>(Lookup(which)));
}

// The library's OLE strings hold 8-bit text bytes.
std::string TextOfOle(BSTR ole) {
  // SysStringByteLen gives the length in bytes, so each byte becomes one char with no
  // wide-character conversion; a null string reads as empty.
  return ole ? std::string(reinterpret_cast<const char*>(ole), SysStringByteLen(ole)) : std::string();
}
BSTR OleOfText(const std::string& text) {
  return SysAllocStringByteLen(text.data(), static_cast<UINT>(text.size()));
}

using GetDeviceHandleFn = VexDeviceHandle WINAPI(const char*, int*);
using ParametersFn = int WINAPI(VexDeviceHandle, DeviceParameters*);
using GetMessageBoxOnErrorsFn = int WINAPI(VexDeviceHandle);
using MessageBoxOnErrorsFn = void WINAPI(VexDeviceHandle, int);
using VBGetNextInterfaceFn = BSTR WINAPI(BSTR);
using VBGetInterfaceTypeStrFn = BSTR WINAPI(BSTR);
using VBGetDriverMetricsFn = int WINAPI(const char*, int, int*);

}  // namespace

VexDeviceHandle BoundVexBusLibrary::GetDeviceHandle(const std::string& name) {
  auto* f = Bound<GetDeviceHandleFn>(kGetDeviceHandle);
  // The library writes its error code here, and it is dropped; a missing export gives handle 0.
  int error = 0;
  return f ? f(name.c_str(), &error) : 0;
}

int BoundVexBusLibrary::GetDeviceParameters(VexDeviceHandle device, DeviceParameters* record) {
  auto* f = Bound<ParametersFn>(kGetDeviceParameters);
  return f ? f(device, record) : 0;
}

int BoundVexBusLibrary::SetDeviceParameters(VexDeviceHandle device, DeviceParameters* record) {
  auto* f = Bound<ParametersFn>(kSetDeviceParameters);
  return f ? f(device, record) : 0;
}

int BoundVexBusLibrary::GetMessageBoxOnErrors(VexDeviceHandle device) {
  auto* f = Bound<GetMessageBoxOnErrorsFn>(kGetMessageBoxOnErrors);
  return f ? f(device) : 0;
}

void BoundVexBusLibrary::MessageBoxOnErrors(VexDeviceHandle device, int on) {
  if (auto* f = Bound<MessageBoxOnErrorsFn>(kMessageBoxOnErrors)) f(device, on);
}

std::string BoundVexBusLibrary::NextInterface(const std::string* previous) {
  auto* f = Bound<VBGetNextInterfaceFn>(kVBGetNextInterface);
  if (!f) return std::string();
  // A null previous passes a null string to the library.
  BSTR in = previous ? OleOfText(*previous) : nullptr;
  BSTR out = f(in);
  // Both strings are freed here after the call, so the caller never holds an OLE string.
  SysFreeString(in);
  const std::string next = TextOfOle(out);
  SysFreeString(out);
  return next;
}

std::string BoundVexBusLibrary::InterfaceTypeText(const std::string& guid) {
  auto* f = Bound<VBGetInterfaceTypeStrFn>(kVBGetInterfaceTypeStr);
  if (!f) return std::string();
  BSTR in = OleOfText(guid);
  BSTR out = f(in);
  SysFreeString(in);
  const std::string type = TextOfOle(out);
  SysFreeString(out);
  return type;
}

int BoundVexBusLibrary::DriverMetric(const std::string& deviceName, int metric, int* value) {
  auto* f = Bound<VBGetDriverMetricsFn>(kVBGetDriverMetrics);
  // A missing export gives the fault code kNotBound here, not 0 as in the other wrappers.
  return f ? f(deviceName.c_str(), metric, value) : kNotBound;
}

VexBusLibrary& ProcessVexBusLibrary() {
  // A function-local static, made on the first call; C++11 makes its initialization thread-safe.
  static BoundVexBusLibrary library;
  return library;
}

}  // namespace orvik::busprops
