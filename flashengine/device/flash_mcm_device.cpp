#include <cstddef>
#include "flash_mcm_device.h"

#include "flash_download_data.h"
#include "hex_file.h"
#include "logger.h"

namespace orvik::flash {

FlashMcmDevice::FlashMcmDevice(DeviceHost& host)
    : host_(host), data_(std::make_unique<FlashDownloadData>()), misr_(host.MakeReferenceMisrs()) {
  layout_.SetIspEntryCode(host.FlashIspEntryCode());
}

FlashMcmDevice::~FlashMcmDevice() = default;

std::int32_t FlashMcmDevice::ParseHexFile() {
  HexFile file;
  file.SetPath(hexFileName_);
  return ParseFlashHexFile(*data_, file, layout_);
}

// Dump files are written by the dump-file writer of the engine; until a device family
// has one, the operation is refused as unsupported.
std::int32_t FlashMcmDevice::CreateDumpFile(const std::string&, const std::string&) {
  Logger::Log(LogError, "Dump files are not supported by this engine build.");
  return 77;
}

std::int32_t FlashMcmDevice::RemoveCrcFile(bool removeAlways) {
  return misr_->RemoveStaleCrcFile(hexFileName_, removeAlways);
}

}  // namespace orvik::flash
