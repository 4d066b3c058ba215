// Exports that give register handles by device and register name or id.
#include "device.h"
#include "error_box.h"
#include "register_exports_support.h"
#include "vexapi32_registers.h"

using namespace orvik::regaccess;

extern "C" {

// Any failure, including a caught fault, returns handle 0.
VexRegisterHandle WINAPI NNReg(const char* deviceName, const char* registerName) {
  return Guarded<VexRegisterHandle>(0, [&] { return RegisterHandleByNames(deviceName, registerName); });
}

// An unknown register shows an error box with its name, or with empty text when the name is null,
// and returns 0.
VexRegisterHandle WINAPI DNReg(uint32_t deviceHandle, const char* registerName) {
  return Guarded<VexRegisterHandle>(0, [&]() -> VexRegisterHandle {
    CDevice* device = CheckDeviceHandle(deviceHandle);
    if (device == nullptr) return 0;
    DeviceRegisters* registers = RegistersOf(device);
    CRegister* reg =
        registers != nullptr && registerName != nullptr ? registers->FindRegister(registerName) : nullptr;
    if (reg == nullptr) {
      ShowErrorBox("\nUnknown Register: %s", registerName != nullptr ? registerName : "");
      return 0;
    }
    return HandleOfRegister(device, reg);
  });
}

VexRegisterHandle WINAPI NIReg(const char* deviceName, int id) {
  return Guarded<VexRegisterHandle>(0, [&]() -> VexRegisterHandle {
    int error = 0;
    CDevice* device = DeviceNamed(deviceName, &error);
    DeviceRegisters* registers = RegistersOf(device);
    // A negative id is rejected before the cast, which would otherwise wrap it; -1 would become
    // 4294967295.
    if (registers == nullptr || id < 0) return 0;
    return HandleOfRegister(device, registers->RegisterById(static_cast<uint32_t>(id)));
  });
}

// Works like NIReg but takes a handle, so an invalid handle is reported through
// CheckDeviceHandle's error box.
VexRegisterHandle WINAPI DIReg(uint32_t deviceHandle, int id) {
  return Guarded<VexRegisterHandle>(0, [&]() -> VexRegisterHandle {
    CDevice* device = CheckDeviceHandle(deviceHandle);
    DeviceRegisters* registers = RegistersOf(device);
    if (registers == nullptr || id < 0) return 0;
    return HandleOfRegister(device, registers->RegisterById(static_cast<uint32_t>(id)));
  });
}

}  // extern "C"
