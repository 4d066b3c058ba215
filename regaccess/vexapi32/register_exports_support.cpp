/*
 * Helpers shared by the exports that turn device and register handles into live objects, showing
 * the library's error box where the lookup calls for it. The value accesses follow one pattern:
 * clear the model's transfer failures, act on the cached register, then ask BusResultAfter for 0
 * or 16 from the model's failure flag and the busmaster's error number. Register handles are
 * resolved through the RegisterHandles singleton, which ties each handle to a device handle.
 */
#include "register_exports_support.h"

#include "api_instance.h"
#include "busmaster.h"
#include "device.h"
#include "error_box.h"

namespace orvik::regaccess {

CDevice* DeviceOfHandle(uint32_t handle) {
  ApiInstance* instance = CurrentInstance();
  // Handle 0 yields null without consulting the instance, and so does a missing current instance.
  return instance != nullptr && handle != 0 ? instance->DeviceOf(handle) : nullptr;
}

CDevice* DeviceNamed(const char* name, int* error) {
  return DeviceByName(name, error);
}

uint32_t HandleOfDevice(const CDevice* device) {
  ApiInstance* instance = CurrentInstance();
  return instance != nullptr && device != nullptr ? instance->HandleOf(device) : 0;
}

RegisterRef RegisterOfHandle(uint32_t handle) {
  return RegisterHandles::Instance().Find(handle);
}

RegisterRef CheckedRegister(uint32_t handle) {
  RegisterRef r = RegisterOfHandle(handle);
  // The box is shown here, so callers only need to check the empty reference.
  if (!r) ShowErrorBox("Invalid register handle");
  return r;
}

uint32_t HandleOfRegister(CDevice* device, CRegister* reg) {
  return RegisterHandles::Instance().HandleOf(HandleOfDevice(device), reg);
}

uint32_t RegisterHandleByNames(const char* deviceName, const char* registerName) {
  int error = 0;
  // A null device name skips the lookup and falls through to the "Unknown device" box with an
  // empty name; a device that comes back with a nonzero error is refused as well.
  CDevice* device = deviceName != nullptr ? DeviceNamed(deviceName, &error) : nullptr;
  if (device == nullptr || error != 0) {
    ShowErrorBox("\nUnknown device: %s", deviceName != nullptr ? deviceName : "");
    return 0;
  }
  DeviceRegisters* registers = RegistersOf(device);
  CRegister* reg =
      registers != nullptr && registerName != nullptr ? registers->FindRegister(registerName) : nullptr;
  if (reg == nullptr) {
    ShowErrorBox("\nUnknown Register: %s", registerName != nullptr ? registerName : "");
    return 0;
  }
  return HandleOfRegister(device, reg);
}

void ClearTransferFailures(CDevice* device) {
  if (DeviceRegisters* registers = RegistersOf(device)) registers->ClearTransferFailure();
}

int BusResultAfter(CDevice* device) {
  DeviceRegisters* registers = RegistersOf(device);
  // The model's own transfer failure is checked first, and otherwise a nonzero busmaster error;
  // either one gives kTransmissionError.
  if (registers != nullptr && registers->TransferFailed()) return kTransmissionError;
  CBusmaster* busmaster = device != nullptr ? device->GetCurrentBusmaster() : nullptr;
  if (busmaster != nullptr && busmaster->GetLastError() != 0) return kTransmissionError;
  return kNoError;
}

int WriteRegisterSetOf(CDevice* device) {
  ClearTransferFailures(device);
  // The walk starts with PreviousRegister(nullptr) and continues until it returns null, marking
  // each register; WriteAll below is called without a null check, so device must not be null.
  if (DeviceRegisters* registers = RegistersOf(device))
    for (CRegister* r = registers->PreviousRegister(nullptr); r != nullptr;
         r = registers->PreviousRegister(r))
      r->MarkForWriting();
  device->WriteAll();
  return BusResultAfter(device);
}

int SetLongValueOf(const RegisterRef& r, int32_t value) {
  ClearTransferFailures(r.device);
  r.reg->SetCachedValue(value);
  r.reg->FlushMarked();
  return BusResultAfter(r.device);
}

int GetLongValueOf(const RegisterRef& r, int32_t* value) {
  ClearTransferFailures(r.device);
  // While the device is locked no read mark is set, so ReadMarked acts only on marks already
  // present and the value comes from the cache.
  if (!r.device->IsLocked()) r.reg->MarkForReading();
  r.reg->ReadMarked();
  *value = r.reg->GetCachedValue();
  return BusResultAfter(r.device);
}

int ForceGetLongValueOf(const RegisterRef& r, int32_t* value) {
  ClearTransferFailures(r.device);
  // A locked device gets no bus read at all, and the cached value is returned as it stands.
  if (!r.device->IsLocked()) {
    r.reg->MarkForReadingForced();
    r.reg->ReadAllMarked();
  }
  *value = r.reg->GetCachedValue();
  return BusResultAfter(r.device);
}

}  // namespace orvik::regaccess
