#pragma once
// What the register, value and lock exports share: devices by handle and by name with the
// library's boxes, register handles by name and their checks, the value accesses with
// their bus-failure result, and the guard that keeps C++ exceptions inside the exports.
#include <cstdint>
#include <string>

#include "device_lookup.h"
#include "device_registers.h"
#include "register_handles.h"
#include "result_codes.h"

namespace orvik::regaccess {

class CDevice;

// Devices by handle with the handle check (CheckDeviceHandle) and by name
// (DeviceHandleByName, DeviceByName): device_lookup.h.
// The live device of a handle, or null (no box).
CDevice* DeviceOfHandle(uint32_t handle);
// The device by name through GetDeviceHandle (its boxes); null with *error set on failure.
CDevice* DeviceNamed(const char* name, int* error);
uint32_t HandleOfDevice(const CDevice* device);

// The register of a live handle, or empty after the box "Invalid register handle".
RegisterRef CheckedRegister(uint32_t handle);
// The register of a live handle, or empty (no box).
RegisterRef RegisterOfHandle(uint32_t handle);
// NNReg: the handle of a register by device and register name, or 0 after the box
// "\nUnknown device: %s" or "\nUnknown Register: %s".
uint32_t RegisterHandleByNames(const char* deviceName, const char* registerName);
// The handle of a register of a device.
uint32_t HandleOfRegister(CDevice* device, CRegister* reg);

// Value accesses of a live register (results 0 or 16).  Each clears the model's transfer
// failures first and reports 16 when a transfer of the access failed or was due without a
// driver, or when the busmaster's bus error number is not 0 afterwards.
int SetLongValueOf(const RegisterRef& r, int32_t value);
int GetLongValueOf(const RegisterRef& r, int32_t* value);
int ForceGetLongValueOf(const RegisterRef& r, int32_t* value);
// 0 or 16 after a device-level operation that may have transferred (unlock, write-all).
int BusResultAfter(CDevice* device);
void ClearTransferFailures(CDevice* device);
// Every register in descending id order (skipping components and names holding "&") is
// marked for writing; then all are written to the bus and the device is unlocked; 0 or 16.
int WriteRegisterSetOf(CDevice* device);

// The queries behind IterateRanges, GetRegisterAddress and GetRegLayoutEx, on a live
// register with valid pointers; the exports' results.
int IterateRangesOf(const RegisterRef& r, int* index, int* low, int* high);
int RegisterAddressOf(const RegisterRef& r, int* address);
struct RegisterLayoutFields {
  int32_t subaddress = 0, bitOffset = 0, width = 0, protocol = 0;
  bool subaddressStored = false;
};
int RegisterLayoutOf(const RegisterRef& r, int* index, RegisterLayoutFields* layout);
// RegAccessMode's code: 1 read-only, 2 write-only, 3 read-write, 0 other.
int AccessModeCode(const CRegister* reg);

// Runs an export's body; a C++ exception gives `failure` instead of crossing the export.
template <class R, class F>
R Guarded(R failure, F&& body) {
  try {
    return body();
  } catch (...) {
    return failure;
  }
}
template <class F>
void GuardedVoid(F&& body) {
  try {
    body();
  } catch (...) {
  }
}

}  // namespace orvik::regaccess
