#pragma once
// Helpers of the VexBusProperties.dll tests.  The program runs from its own scratch folder
// holding VexBusProperties.dll, Flash.dll, vexapi32.dll, the bench's Ostrel32.DLL and
// Misr.dll; the environment registers the component and creates one "Flash.Sela" engine
// object, which holds the register access library's instance for the whole program.

#include <windows.h>
#include <ole2.h>

#include <string>

#include "engine_test_support.h"
#include "vex_bus_properties.h"
#include "vexapi32.h"

namespace orvik::test {

constexpr const char* kBusPropertiesClsid = "{FA7AF9F3-F5A2-11D8-B54B-000476E814FA}";
constexpr const char* kBusPropertiesLibid = "{FA7AF9F1-F5A2-11D8-B54B-000476E814FA}";
constexpr const char* kApplicationIid = "{4D7771EC-121F-11D9-B54B-000476E814FA}";

// A new "VexBusProperties.Application" object (null when it cannot be made).
_Application* NewApplication();

// Bus settings of a device of the loaded register access library.
struct BusSettings {
  bool ok = false;
  unsigned bitrate = 0;
  int address = 0;
  int printerPort = 0;
  int interfaceType = 0;
  std::string guid;
};
BusSettings ReadBusSettings(const char* device);
// SetDeviceParameters of the device; `store` asks the library to store them in devices.cfg.
bool ApplyBusSettings(const char* device, const BusSettings& settings, bool store);
// The process-wide bus error-box switch as the library reports it for `device`.
int ErrorBoxSwitch(const char* device);

std::string DevicesCfg();  // the text of devices.cfg in the scratch folder

}  // namespace orvik::test
