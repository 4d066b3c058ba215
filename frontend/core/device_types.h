#pragma once
// The chip device types of the device page, in list order; the engine type is the list
// index + 1.
#include <array>

namespace orvik::frontend {

enum class DeviceFamily { kFlash, kRom };

struct DeviceTypeEntry {
  const char* text;
  DeviceFamily family;
};

constexpr int kDeviceTypeCount = 21;
constexpr int kDefaultDeviceIndex = 2;

const std::array<DeviceTypeEntry, kDeviceTypeCount>& DeviceTypes();

// The family of a list index (flash for an index outside the list).
DeviceFamily FamilyOfIndex(int index);

// The scaler types of the scaler page, in list order.
constexpr int kScalerTypeCount = 2;
const std::array<const char*, kScalerTypeCount>& ScalerTypes();

}  // namespace orvik::frontend
