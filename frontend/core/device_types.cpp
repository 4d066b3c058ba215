/*
 * Holds the device-type and scaler-type lists as static tables that are built on first use and
 * returned by reference. Each device entry pairs the list text with its family. FamilyOfIndex maps
 * a list position to that family.
 */
#include "device_types.h"

#include <cstddef>

namespace orvik::frontend {

const std::array<DeviceTypeEntry, kDeviceTypeCount>& DeviceTypes() {
  // Only entries 17 and 18 belong to the ROM family; all other entries are flash. The default
  // index 2 selects "SELAIII N1D 256".
  static const std::array<DeviceTypeEntry, kDeviceTypeCount> kTypes{{
      {"SELAIII N1B 128", DeviceFamily::kFlash},
      {"SELAIII N1D 128", DeviceFamily::kFlash},
      {"SELAIII N1D 256", DeviceFamily::kFlash},
      {"SELAIII N1F 128 Mono", DeviceFamily::kFlash},
      {"SELAIII N1F 128 AV switch only", DeviceFamily::kFlash},
      {"SELAIII N1F 128 AV & Full Stereo", DeviceFamily::kFlash},
      {"SELAIII N1F 256 AV & Full Stereo", DeviceFamily::kFlash},
      {"SELAIII LCD N1A 128", DeviceFamily::kFlash},
      {"SELAIII LCD N1B 128", DeviceFamily::kFlash},
      {"SELAIII LCD N1B 256", DeviceFamily::kFlash},
      {"SELAIII LCD N1C 128", DeviceFamily::kFlash},
      {"SELAIII LCD N1C 256", DeviceFamily::kFlash},
      {"TAMOI N1A", DeviceFamily::kFlash},
      {"TAMOI N1B", DeviceFamily::kFlash},
      {"TAMOI N1C", DeviceFamily::kFlash},
      {"TAMOII N1A", DeviceFamily::kFlash},
      {"SELA-ZENTH Stereo 128K", DeviceFamily::kFlash},
      {"SELA-ZENTH AV-Stereo TC TXT/CC 64K", DeviceFamily::kRom},
      {"SELA-ZENTH Mono TXT/CC 64K", DeviceFamily::kRom},
      {"SELAV N1A Full Stereo w/o deinterlacer", DeviceFamily::kFlash},
      {"SELAV N1A Full Stereo with deinterlacer", DeviceFamily::kFlash},
  }};
  return kTypes;
}

DeviceFamily FamilyOfIndex(int index) {
  // An out-of-range index, such as -1 or 21, counts as flash instead of reading past the table.
  if (index < 0 || index >= kDeviceTypeCount) return DeviceFamily::kFlash;
  return DeviceTypes()[static_cast<size_t>(index)].family;
}

const std::array<const char*, kScalerTypeCount>& ScalerTypes() {
  static const std::array<const char*, kScalerTypeCount> kTypes{
      {"TAMO I  (Quenda CM)", "TAMO II (Quenda MM)"}};
  return kTypes;
}

}  // namespace orvik::frontend
