/*
 * Wraps the register access library's parameter calls: reading into a zeroed record, writing back
 * without saving, freeing the returned GUID text, and looking up an interface by its type text.
 */
#include "device_parameters_io.h"

#include <cstring>

namespace orvik::extflash {
namespace {

constexpr int kInterfaceTextSize = 64;
constexpr int kInterfaceLimit = 1024;  // a registry that repeats itself must not hold us

}  // namespace

int ReadDeviceParameters(VexDeviceHandle device, DeviceParameters& record) {
  // Zeroed first, so a failed read leaves no stale fields behind.
  record = DeviceParameters{};
  const bool read = GetDeviceParameters(device, &record) != 0;
  return read ? 0 : kParametersNotRead;
}

int WriteDeviceParameters(VexDeviceHandle device, DeviceParameters& record) {
  record.saveToDatabase = 0;
  return SetDeviceParameters(device, &record) != 0 ? 0 : kParametersNotWritten;
}

void ReleaseInterfaceGuid(DeviceParameters& record) {
  if (record.interfaceGuid != nullptr) SysFreeString(reinterpret_cast<BSTR>(record.interfaceGuid));
  // Cleared after freeing, so a second call does nothing.
  record.interfaceGuid = nullptr;
}

std::string FindInterfaceByType(const char* typeText) {
  if (typeText == nullptr || typeText[0] == '\0') return {};
  char guid[kInterfaceTextSize] = {};
  // The count limit stops the walk even if the interface list keeps returning entries.
  for (int i = 0; i < kInterfaceLimit; ++i) {
    if (GetNextInterface(guid) == nullptr || guid[0] == '\0') break;
    char type[kInterfaceTextSize] = {};
    GetInterfaceTypeStr(guid, type);
    // Forced termination keeps strcmp inside the buffer whatever the library wrote.
    type[kInterfaceTextSize - 1] = '\0';
    if (std::strcmp(type, typeText) == 0) return guid;
  }
  return {};
}

}  // namespace orvik::extflash
