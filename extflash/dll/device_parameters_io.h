#pragma once
// The scaler device's bus parameters as the register access library exchanges them.
#include <string>

#include "vexapi32.h"

namespace orvik::extflash {

constexpr const char* kScalerDeviceName = "QZ_4418";

// Parameter results as the library's own steps name them.
constexpr int kParametersNotWritten = 19;
constexpr int kParametersNotRead = 20;

// A zero-filled record read from the library: 0, or 20.  The GUID text that comes back is
// ours: ReleaseInterfaceGuid frees it.
int ReadDeviceParameters(VexDeviceHandle device, DeviceParameters& record);
// Writes the record back without storing it in devices.cfg: 0, or 19.
int WriteDeviceParameters(VexDeviceHandle device, DeviceParameters& record);
void ReleaseInterfaceGuid(DeviceParameters& record);

// The GUID text of the first installed interface whose type text equals `typeText`; empty
// for an empty type text or when none matches.
std::string FindInterfaceByType(const char* typeText);

}  // namespace orvik::extflash
