/*
 * Reaches vexapi32.dll's exports by name in the copy already loaded into the process, then reads
 * or writes a device's bus parameters or its error-box switch, creates the component through its
 * ProgID, and reads devices.cfg. Every helper returns a default (null, settings with ok false,
 * false, -1 or a 0 handle) when the library or an export is absent, so a test fails on its
 * expectations rather than crashing. Each call looks the export up again, and each device call
 * resolves the handle afresh from the name.
 */
#include "bus_properties_support.h"

namespace orvik::test {

namespace {

template <class Function>
Function* VexFunction(const char* name) {
  HMODULE vex = GetModuleHandleA("vexapi32.dll");
  // GetModuleHandleA does not load the library, so this gives null when vexapi32.dll is not
  // already in the process or lacks the export; the cast through a plain function pointer turns
  // FARPROC into the requested signature.
  return vex ? reinterpret_cast<Function*>(reinterpret_cast<void (*)()>(GetProcAddress(vex, name))) : nullptr;
}

VexDeviceHandle Device(const char* name) {
  auto* get = VexFunction<VexDeviceHandle WINAPI(const char*, int*)>("GetDeviceHandle");
  int error = 0;
  // The library's error code is dropped; an unknown name or a missing export both give handle 0.
  return get ? get(name, &error) : 0;
}

}  // namespace

_Application* NewApplication() {
  _Application* app = nullptr;
  CLSID clsid{};
  // Null when the ProgID is not registered; a failing CoCreateInstance also leaves app null.
  if (FAILED(CLSIDFromProgID(VEX_BUS_PROPERTIES_PROGID, &clsid))) return nullptr;
  CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID__Application, reinterpret_cast<void**>(&app));
  return app;
}

BusSettings ReadBusSettings(const char* device) {
  BusSettings s;
  auto* get = VexFunction<int WINAPI(VexDeviceHandle, DeviceParameters*)>("GetDeviceParameters");
  DeviceParameters record{};
  // When the read fails, ok stays false and every number stays 0.
  if (!get || !get(Device(device), &record)) return s;
  s.ok = true;
  s.bitrate = record.bitrate;
  s.address = record.deviceAddress;
  s.printerPort = record.printerPort;
  s.interfaceType = record.interfaceType;
  // The GUID text is copied first and only then freed with SysFreeString, so after a successful
  // read this caller owns that buffer.
  if (record.interfaceGuid) {
    s.guid = record.interfaceGuid;
    SysFreeString(reinterpret_cast<BSTR>(record.interfaceGuid));
  }
  return s;
}

bool ApplyBusSettings(const char* device, const BusSettings& settings, bool store) {
  auto* set = VexFunction<int WINAPI(VexDeviceHandle, DeviceParameters*)>("SetDeviceParameters");
  if (!set) return false;
  DeviceParameters record{};
  // 1 asks the library to write the settings into devices.cfg; 0 applies them without storing.
  record.saveToDatabase = store ? 1 : 0;
  record.bitrate = settings.bitrate;
  // These casts narrow to 16 bits, so a value above 0xFFFF wraps.
  record.deviceAddress = static_cast<uint16_t>(settings.address);
  record.printerPort = static_cast<uint16_t>(settings.printerPort);
  record.interfaceType = static_cast<uint16_t>(settings.interfaceType);
  // The local copy gives a writable buffer that outlives the call; an empty GUID is sent as null.
  std::string guid = settings.guid;
  record.interfaceGuid = guid.empty() ? nullptr : &guid[0];
  return set(Device(device), &record) != 0;
}

int ErrorBoxSwitch(const char* device) {
  auto* get = VexFunction<int WINAPI(VexDeviceHandle)>("GetMessageBoxOnErrors");
  // -1 marks a missing export, apart from the switch's own values.
  return get ? get(Device(device)) : -1;
}

std::string DevicesCfg() {
  return ReadTextFile(InExeDir("devices.cfg"));
}

}  // namespace orvik::test
