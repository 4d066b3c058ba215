#pragma once
// The 19 exports of the register access library "vexapi32.dll" that the engine binds by
// name at run time, in the order they are looked up.  All use the standard Windows
// calling convention.  The engine calls 14 of them; GetTimeout, MsgBoxOnErrors,
// SetTimeout, VexWriteAfterRestart and VBVexWrite are bound (and must be present for the
// binding to count as complete) but never called.  The types of the record and the device
// handle are the library's own (vexapi32.h).

#include <windows.h>

#include <cstdint>

#include "vexapi32.h"

namespace orvik::flash {

struct VexApi {
  VexDeviceHandle(WINAPI* GetDeviceHandle)(const char* name, std::int32_t* error);
  std::int32_t(WINAPI* GetDeviceParameters)(VexDeviceHandle device, DeviceParameters* parameters);
  const char*(WINAPI* GetErrorText)(std::int32_t code);
  char*(WINAPI* GetInterfaceTypeStr)(const char* guid, char* buffer);
  std::int32_t(WINAPI* GetMessageBoxOnErrors)(VexDeviceHandle device);
  char*(WINAPI* GetNextInterface)(char* buffer);
  std::int32_t(WINAPI* GetTimeout)(VexDeviceHandle device, std::int32_t* milliseconds);
  void(WINAPI* MessageBoxOnErrors)(VexDeviceHandle device, std::int32_t on);
  void(WINAPI* MsgBoxOnErrors)(const char* deviceName, std::int32_t on);
  std::int32_t(WINAPI* SetDeviceParameters)(VexDeviceHandle device, DeviceParameters* parameters);
  std::int32_t(WINAPI* SetTimeout)(VexDeviceHandle device, std::int32_t* milliseconds);
  std::int32_t(WINAPI* VexInitializeEx)(std::int32_t showErrorBoxes, const char* path);
  std::int32_t(WINAPI* VexFreeEx)();
  void(WINAPI* VexLoadValues)();
  std::int16_t(WINAPI* VexRead)(VexDeviceHandle device, std::uint8_t* buffer, std::int16_t length);
  std::int16_t(WINAPI* VexReadAfterRestart)(VexDeviceHandle device, const std::uint8_t* subaddress,
                                            std::int16_t subaddressLength, std::uint8_t* buffer,
                                            std::int16_t length);
  std::int16_t(WINAPI* VexWrite)(VexDeviceHandle device, const std::uint8_t* data, std::int16_t length);
  std::int16_t(WINAPI* VexWriteAfterRestart)(VexDeviceHandle device, const std::uint8_t* subaddress,
                                             std::int16_t subaddressLength, const std::uint8_t* data,
                                             std::int16_t length);
  std::int32_t(WINAPI* VBVexWrite)(const char* deviceName, SAFEARRAY** data);
};

// Looks the 19 exports up in `module`, stopping at the first missing one.  True only when
// all were found; `api` is then complete.
bool BindVexApi(HMODULE module, VexApi* api);

}  // namespace orvik::flash
