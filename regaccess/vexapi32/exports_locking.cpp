// Exports that lock a device (register writes collect in the cache) and send what
// collected: unlocking, block transfers, writing the whole register set.
#include "device.h"
#include "fault_guard.h"
#include "register_exports_support.h"
#include "vexapi32_registers.h"

using namespace orvik::regaccess;

namespace {

// Unlocks (read-modify-write of every class-RT register's range); 0 or 16.
int UnlockAndFlush(CDevice* device) {
  // Transfer failures are cleared first, so BusResultAfter reports only the transfers made by this
  // unlock.
  ClearTransferFailures(device);
  device->Unlock();
  return BusResultAfter(device);
}

// An unresolved name gives handle 0, so CheckDeviceHandle shows its error box and returns null.
// The name's own error code is dropped.
CDevice* NamedAndChecked(const char* deviceName) {
  int error = 0;
  return CheckDeviceHandle(DeviceHandleByName(deviceName, &error));
}

}  // namespace

extern "C" {

void WINAPI LockDevice(uint32_t deviceHandle) {
  GuardedVoid([&] {
    if (CDevice* device = CheckDeviceHandle(deviceHandle)) device->Lock();
  });
}

// The void form drops the bus result; UnlockDeviceEx returns it.
void WINAPI UnlockDevice(uint32_t deviceHandle) {
  GuardedVoid([&] {
    if (CDevice* device = CheckDeviceHandle(deviceHandle)) UnlockAndFlush(device);
  });
}

// kInvalidDevice is returned both for an invalid handle and for a caught fault, since it is also
// the fallback given to Guarded.
int WINAPI UnlockDeviceEx(uint32_t deviceHandle) {
  return Guarded<int>(kInvalidDevice, [&] {
    CDevice* device = CheckDeviceHandle(deviceHandle);
    return device != nullptr ? UnlockAndFlush(device) : kInvalidDevice;
  });
}

void WINAPI LockDeviceName(const char* deviceName) {
  GuardedVoid([&] {
    if (CDevice* device = NamedAndChecked(deviceName)) device->Lock();
  });
}

void WINAPI UnlockDeviceName(const char* deviceName) {
  GuardedVoid([&] {
    if (CDevice* device = NamedAndChecked(deviceName)) UnlockAndFlush(device);
  });
}

int WINAPI UnlockDeviceNameEx(const char* deviceName) {
  return Guarded<int>(kInvalidDevice, [&] {
    CDevice* device = NamedAndChecked(deviceName);
    return device != nullptr ? UnlockAndFlush(device) : kInvalidDevice;
  });
}

int WINAPI IsLocked(uint32_t deviceHandle) {
  return Guarded<int>(0, [&] {
    CDevice* device = CheckDeviceHandle(deviceHandle);
    return device != nullptr && device->IsLocked() ? 1 : 0;
  });
}

// Resolves the device by name through DeviceNamed instead of CheckDeviceHandle. Any failure
// returns 0, the same as an unlocked device.
int WINAPI IsDeviceLocked(const char* deviceName) {
  return Guarded<int>(0, [&] {
    int error = 0;
    CDevice* device = DeviceNamed(deviceName, &error);
    return device != nullptr && device->IsLocked() ? 1 : 0;
  });
}

// Sends what has collected and then locks again, so the writes that follow keep collecting until
// the next transfer or unlock.
void WINAPI DoBlockTransfer(uint32_t deviceHandle) {
  GuardedVoid([&] {
    if (CDevice* device = CheckDeviceHandle(deviceHandle)) {
      UnlockAndFlush(device);
      device->Lock();
    }
  });
}

// The result of the flush is returned even though the device is locked again afterwards.
int WINAPI DoBlockTransferEx(uint32_t deviceHandle) {
  return Guarded<int>(kInvalidDevice, [&] {
    CDevice* device = CheckDeviceHandle(deviceHandle);
    if (device == nullptr) return static_cast<int>(kInvalidDevice);
    int result = UnlockAndFlush(device);
    device->Lock();
    return result;
  });
}

void WINAPI DeviceBlockTransfer(const char* deviceName) {
  GuardedVoid([&] {
    if (CDevice* device = NamedAndChecked(deviceName)) {
      UnlockAndFlush(device);
      device->Lock();
    }
  });
}

// Returns the error from DeviceNamed when there is one, and kConfigurationMissing when the device
// is missing without an error code. A caught fault gives kInvalidParameter, unlike the handle
// variants.
int WINAPI DeviceBlockTransferEx(const char* deviceName) {
  return Guarded<int>(kInvalidParameter, [&] {
    int error = 0;
    CDevice* device = DeviceNamed(deviceName, &error);
    if (device == nullptr) return error != 0 ? error : static_cast<int>(kConfigurationMissing);
    int result = UnlockAndFlush(device);
    device->Lock();
    return result;
  });
}

// Flushes and leaves the device unlocked, unlike the block-transfer exports.
int WINAPI VBReleaseRegisters(const char* deviceName) {
  return Guarded<int>(kInvalidDevice, [&] {
    int error = 0;
    CDevice* device = DeviceNamed(deviceName, &error);
    return device != nullptr ? UnlockAndFlush(device) : kInvalidDevice;
  });
}

// A caught fault returns kInvalidParameter whatever result was set before it.
int WINAPI VBWriteRegisterSet(const char* deviceName) {
  int result = kInvalidParameter;
  if (!CatchFaults([&] {
        int error = 0;
        CDevice* device = DeviceNamed(deviceName, &error);
        result = device != nullptr ? WriteRegisterSetOf(device) : kInvalidDevice;
      }))
    return kInvalidParameter;
  return result;
}

}  // extern "C"
