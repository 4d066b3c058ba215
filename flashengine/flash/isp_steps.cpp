// The bus steps shared by every operation: one message, a wait, a MISR read; and the
// small operations of the device that need no sequence.
#include <cstddef>
#include "flash_error_number.h"
#include "flash_download_data.h"
#include "flash_error_number.h"
#include "flash_mcm_device.h"
#include "isp_messages.h"
#include "logger.h"

namespace orvik::flash {

// Every message of the device goes through the host's bus; the bus's code is returned, with 0
// meaning success.
std::int32_t FlashMcmDevice::WriteMessage(const ByteSeq& message) {
  return host_.Bus().Write(message);
}

void FlashMcmDevice::Wait(std::int32_t ms) {
  if (ms > 0) host_.DelayMs(ms);
}

// A non-zero delay passes unchanged, so a negative one later makes Wait skip the pause. A delay of
// 0 takes the layout's default for the activity; the power-of-ten output is read but not applied.
std::int32_t FlashMcmDevice::DefaultDelay(std::int32_t activity, std::int32_t delay) {
  if (delay != 0) return delay;
  std::int16_t value = 0;
  std::int16_t power = 0;
  layout_.GetDelayDefault(activity, value, power);
  return value;
}

std::int32_t FlashMcmDevice::EnterISP(std::int32_t delay) {
  std::uint8_t entry = 0;
  std::int32_t result = layout_.GetModeByte(kIspTaskEnter, entry);
  // Without an entry code from the layout, nothing is sent and the layout's error is returned.
  if (result != 0) return result;
  Logger::Log(kLogDetail, "Entering the ISP mode of the device...");
  result = WriteMessage(EnterIspMessage(entry));
  if (result != 0) return result;
  Wait(DefaultDelay(kActivityEnterIsp, delay));
  return 0;
}

// The device has no leave step: the call always fails with kNotSupportedByDevice.
std::int32_t FlashMcmDevice::LeaveISP() {
  return flash_error::kNotSupportedByDevice;
}

std::int32_t FlashMcmDevice::ReadChipMisr(std::int32_t delay, ByteSeq& misr, std::uint8_t modeByte,
                                          std::int32_t firstLine, std::int32_t lastLine) {
  misr.clear();
  std::int32_t result = WriteMessage(MisrRequestMessage(modeByte, firstLine, lastLine));
  // The wait comes before the write result is checked, so a failed request still pauses for the
  // verify delay.
  Wait(DefaultDelay(kActivityVerify, delay));
  if (result != 0) return result;
  result = host_.Bus().Read(misr);
  if (result != 0) {
    // A failed read leaves misr empty, while a read of the wrong length returns kMisrLength and
    // keeps the bytes read.
    misr.clear();
    return result;
  }
  if (misr.size() != 16) return flash_error::kMisrLength;
  return 0;
}

std::int32_t FlashMcmDevice::GetDelayDefault(std::int32_t activity, std::int16_t& delay,
                                             std::int16_t& powerOfTen) {
  return layout_.GetDelayDefault(activity, delay, powerOfTen);
}

void FlashMcmDevice::SetDelayVariant(std::int32_t variant) {
  layout_.SetDelayVariant(variant);
}
void FlashMcmDevice::SetMemoryVariant(std::int32_t variant) {
  layout_.SetMemoryVariant(variant);
}
std::string FlashMcmDevice::GetHexFileName() const {
  return hexFileName_;
}
void FlashMcmDevice::SetHexFileName(const std::string& name) {
  hexFileName_ = name;
}

std::int32_t FlashMcmDevice::GetModeByte(std::int32_t task, std::uint8_t& modeByte) {
  return layout_.GetModeByte(task, modeByte);
}

std::int32_t FlashMcmDevice::GetSectorRange(std::int32_t section, std::int32_t& firstSector,
                                            std::int32_t& lastSector) {
  return layout_.GetSectorRange(section, firstSector, lastSector);
}

std::int32_t FlashMcmDevice::SectorCount(std::int32_t section) {
  std::int32_t first = 0;
  std::int32_t last = 0;
  if (layout_.GetSectorRange(section, first, last) != 0) return 0;
  // The range is inclusive: sectors 2 to 5 give 4; a layout error gives 0.
  return last - first + 1;
}

}  // namespace orvik::flash
