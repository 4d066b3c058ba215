#include "device_factory.h"

#include "flash_mcm_device.h"
#include "rom_mcm_device.h"

namespace orvik::flash {

std::unique_ptr<McmDevice> MakeMcmDevice(McmDeviceFamily family, DeviceHost& host, RomDeviceHost& romHost) {
  switch (family) {
    case McmDeviceFamilyFlash:
      return std::make_unique<FlashMcmDevice>(host);
    case McmDeviceFamilyRom:
      return std::make_unique<RomMcmDevice>(romHost);
    default:
      return nullptr;
  }
}

}  // namespace orvik::flash
