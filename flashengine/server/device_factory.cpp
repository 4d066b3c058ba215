/*
 * Maps a device family to a new device object: the flash family gets its own MisrCalculator, the
 * ROM family only the host, and every other family null.
 */
#include "device_factory.h"

#include "flash_mcm_device.h"
#include "misr_calculator.h"
#include "rom_mcm_device.h"

namespace orvik::flash {

std::unique_ptr<McmDevice> MakeMcmDevice(McmDeviceFamily family, DeviceHost& host) {
  switch (family) {
    case kMcmDeviceFamilyFlash:
      return std::make_unique<FlashMcmDevice>(host, std::make_unique<MisrCalculator>());
    case kMcmDeviceFamilyRom:
      return std::make_unique<RomMcmDevice>(host);
    default:
      return nullptr;
  }
}

}  // namespace orvik::flash
