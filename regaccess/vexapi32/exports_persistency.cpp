// Exports of persistency files, the register-file version, the debug level, and the two
// exports that do nothing.
#include "device.h"
#include "fault_guard.h"
#include "ole_text.h"
#include "register_exports_support.h"
#include "vexapi32_registers.h"

using namespace orvik::regaccess;

namespace {

// Loads the default file and section, marks every register for writing (descending ids,
// skipping components and names holding "&"), writes all to the bus and unlocks.
int LoadAndWriteAll(CDevice* device) {
  // The file is loaded first, so the register set written to the bus holds the loaded values.
  device->LoadPersistency(nullptr, nullptr);
  return WriteRegisterSetOf(device);
}

// The error from name resolution is dropped, so callers only see null.
CDevice* Named(const char* deviceName) {
  int error = 0;
  return DeviceNamed(deviceName, &error);
}

}  // namespace

extern "C" {

// Uses DeviceOfHandle rather than CheckDeviceHandle. It only loads values into the device and
// writes nothing to the bus, unlike LoadPersistencyValuesEx.
void WINAPI LoadFromPersistencyFile(uint32_t deviceHandle) {
  GuardedVoid([&] {
    if (CDevice* device = DeviceOfHandle(deviceHandle)) device->LoadPersistency(nullptr, nullptr);
  });
}

void WINAPI SaveToPersistencyFile(uint32_t deviceHandle) {
  GuardedVoid([&] {
    if (CDevice* device = CheckDeviceHandle(deviceHandle)) device->SavePersistency(nullptr, nullptr);
  });
}

void WINAPI SavePersistencyValues(const char* deviceName) {
  GuardedVoid([&] {
    if (CDevice* device = Named(deviceName)) device->SavePersistency(nullptr, nullptr);
  });
}

// Loads into the device without writing to the bus, and returns kNoError whatever the load did.
int WINAPI VBLoadFromPersistencyFile(const char* deviceName) {
  return Guarded<int>(kInvalidDevice, [&]() -> int {
    CDevice* device = Named(deviceName);
    if (device == nullptr) return kInvalidDevice;
    device->LoadPersistency(nullptr, nullptr);
    return kNoError;
  });
}

// Returns the name-resolution error when there is one, and kConfigurationMissing when the device
// is missing without an error code. Otherwise it returns the result of writing the whole register
// set.
int WINAPI LoadPersistencyValuesEx(const char* deviceName) {
  return Guarded<int>(kInvalidParameter, [&]() -> int {
    int error = 0;
    CDevice* device = DeviceNamed(deviceName, &error);
    if (device == nullptr) return error != 0 ? error : static_cast<int>(kConfigurationMissing);
    return LoadAndWriteAll(device);
  });
}

int WINAPI LoadPersistencyValues(const char* deviceName) {
  return LoadPersistencyValuesEx(deviceName);
}

// The device's own name is used as the section, and the caller chooses the file.
int WINAPI VBLoadFromFile(const char* deviceName, const char* path) {
  return Guarded<int>(kInvalidDevice, [&]() -> int {
    CDevice* device = Named(deviceName);
    if (device == nullptr || path == nullptr) return kInvalidDevice;
    device->LoadPersistency(device->GetName().c_str(), path);
    return kNoError;
  });
}

int WINAPI VBSaveToFile(const char* deviceName, const char* path) {
  return Guarded<int>(kInvalidDevice, [&]() -> int {
    CDevice* device = Named(deviceName);
    if (device == nullptr || path == nullptr) return kInvalidDevice;
    device->SavePersistency(device->GetName().c_str(), path);
    return kNoError;
  });
}

// Here the caller chooses the section, and it is passed on without a null check.
int WINAPI VBDefaultToFile(const char* deviceName, const char* path, const char* section) {
  return Guarded<int>(kInvalidDevice, [&]() -> int {
    CDevice* device = Named(deviceName);
    if (device == nullptr || path == nullptr) return kInvalidDevice;
    device->SaveDefaults(section, path);
    return kNoError;
  });
}

// Returns a null BSTR when the device is unknown, when it has no registers or no version, or when
// a fault is caught.
BSTR WINAPI VBGetDeviceVersion(const char* deviceName) {
  BSTR version = nullptr;
  if (!CatchFaults([&] {
        CDevice* device = Named(deviceName);
        DeviceRegisters* registers = RegistersOf(device);
        if (registers != nullptr && registers->Version()) version = OleText(registers->Version()->c_str());
      }))
    return nullptr;
  return version;
}

void WINAPI VBSetDebugLevel(const char* deviceName, short level) {
  GuardedVoid([&] {
    if (CDevice* device = Named(deviceName)) device->SetDebugLevel(level);
  });
}

// Always returns 0.
int WINAPI GetTotalMemory(void) {
  return 0;
}

// Ignores its argument and does nothing.
void WINAPI VBDumpMemoryMap(int) {}

}  // extern "C"
