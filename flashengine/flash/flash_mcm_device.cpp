/*
 * Builds the flash device and implements HEX parsing, dump creation and CRC-file removal by
 * handing each off to a free function or to the owned ReferenceMisrs. All three read the stored
 * hexFileName_, and parsing and dumping share the download data and layout_ that the verification
 * steps also use.
 */
#include <cstddef>
#include "flash_mcm_device.h"

#include "flash_dump.h"

#include "flash_download_data.h"
#include "hex_file.h"
#include "logger.h"

namespace orvik::flash {

FlashMcmDevice::FlashMcmDevice(DeviceHost& host, std::unique_ptr<ReferenceMisrs> references)
    : host_(host), data_(std::make_unique<FlashDownloadData>()), misr_(std::move(references)) {
  // The entry code is fetched once, here; when the host gives none, the mode byte of task 0 cannot
  // be had (67).
  layout_.SetIspEntryCode(host.IspEntryCode(kMcmDeviceFamilyFlash));
}

FlashMcmDevice::~FlashMcmDevice() = default;

std::int32_t FlashMcmDevice::ParseHexFile() {
  HexFile file;
  // The path is the stored name, so SetHexFileName must come before parsing; the result fills
  // *data_, which written-state verification and the dump read later.
  file.SetPath(hexFileName_);
  return ParseFlashHexFile(*data_, file, layout_);
}

// The dump file lists every message of a programming run with the reference MISRs of
// each section's whole line range (read from or stored into the CRC files).
std::int32_t FlashMcmDevice::CreateDumpFile(const std::string& hexFileName, const std::string& typeName) {
  DumpFile dump;
  // For each section the callback gives the reference MISR over the section's whole line range in
  // the given state; a failing range lookup (2 or 67) is returned before the reference store is
  // asked.
  const FlashDumpSource source{layout_, *data_, [&](std::int32_t section, std::int32_t state, ByteSeq& out) {
                                 std::uint16_t first = 0;
                                 std::uint16_t last = 0;
                                 const std::int32_t range = layout_.GetAddressRange(section, first, last);
                                 if (range != 0) return range;
                                 return misr_->GetReferenceMisr(hexFileName_, *data_, first, last, section,
                                                                state, typeName, out);
                               }};
  return CreateFlashDumpFile(dump, hexFileName, typeName, source);
}

std::int32_t FlashMcmDevice::RemoveCrcFile(bool removeAlways) {
  // Whether the CRC file counts as stale, and which file it is, is left to ReferenceMisrs;
  // removeAlways is passed through unchanged.
  return misr_->RemoveStaleCrcFile(hexFileName_, removeAlways);
}

}  // namespace orvik::flash
