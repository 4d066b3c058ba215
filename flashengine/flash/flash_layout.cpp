/*
 * Answers layout questions for the configured MCM device from fixed tables. The memory layout
 * matching memoryVariant_ gives sector and line ranges per section. kFlashModeBytes maps ISP tasks
 * to mode bytes, and one row kind stands for the configured ISP entry code. kFlashDefaultDelays
 * gives default delays by activity and delay variant. Lookups log their reason and return
 * flash_error codes. The validators check mode bytes and ranges before messages are built, and
 * ExtractSection maps a mode byte and line range back to a section.
 */
#include "flash_layout.h"

#include "flash_error_number.h"
#include "logger.h"

namespace orvik::flash {

// The first table entry with the configured variant wins; null means the device is unsupported.
const FlashMemoryLayout* FlashLayout::Layout() const {
  for (const FlashMemoryLayout& layout : kFlashMemoryLayouts) {
    if (layout.variant == memoryVariant_) return &layout;
  }
  return nullptr;
}

int FlashLayout::GetSectorRange(int32_t section, int32_t& first, int32_t& last) const {
  const FlashMemoryLayout* layout = Layout();
  if (layout == nullptr) {
    Logger::Log(kLogError, "Unable to retrieve the sector range for an unsupported MCM device");
    return flash_error::kDeviceTypeUndefined;
  }
  // Unlike the line ranges, sector ranges also exist for the large-flash pseudo-section, so the
  // bound here is kFlashSectionLargeFlash.
  if (section < kFlashSectionProgram || section > kFlashSectionLargeFlash) {
    Logger::Log(kLogError, "Unable to retrieve the sector range for an unsupported Flash section in %s",
                layout->sectorText);
    return flash_error::kSectionUndefined;
  }
  first = layout->sectors[section].first;
  last = layout->sectors[section].last;
  return flash_error::kNone;
}

int FlashLayout::GetAddressRange(int32_t section, uint16_t& firstLine, uint16_t& lastLine) const {
  const FlashMemoryLayout* layout = Layout();
  if (layout == nullptr) {
    Logger::Log(kLogError, "Unable to retrieve the address range for an unsupported MCM device");
    return flash_error::kDeviceTypeUndefined;
  }
  if (!IsPageSection(section)) {
    Logger::Log(kLogError, "Unable to retrieve the address range for an unsupported Flash section in %s",
                layout->lineText);
    return flash_error::kSectionUndefined;
  }
  firstLine = layout->lines[section].first;
  lastLine = layout->lines[section].last;
  return flash_error::kNone;
}

int32_t FlashLayout::SectionPageCount(int32_t section) const {
  uint16_t first = 0;
  uint16_t last = 0;
  if (GetAddressRange(section, first, last) != flash_error::kNone) return 1;
  // Lines are inclusive at both ends. For example, last - first = 3 * kLinesPerPage - 1 gives 2 +
  // 1 = 3 pages; a failed lookup gives 1.
  return (last - first) / kLinesPerPage + 1;
}

uint16_t FlashLayout::SectionFirstLine(int32_t section) const {
  const FlashMemoryLayout* layout = Layout();
  if (layout == nullptr) {
    Logger::Log(kLogError, "Unable to retrieve the start address of a section for an unsupported MCM device");
    return 0;
  }
  if (!IsPageSection(section)) {
    Logger::Log(kLogError, "Unable to retrieve the start address of an unsupported section.");
    return 0;
  }
  return layout->lines[section].first;
}

int FlashLayout::GetModeByte(int32_t task, uint8_t& modeByte) const {
  if (!IsSupported()) {
    Logger::Log(kLogError, "Unable to retrieve ModeByte for unsupported MCM device");
    return flash_error::kDeviceTypeUndefined;
  }
  // The first row for the task decides: kByte gives a fixed byte, kEntryCode the device's
  // configured ISP entry code, and kNotSupported an error without logging.
  for (const ModeByteRow& row : kFlashModeBytes) {
    if (row.task != task) continue;
    switch (row.kind) {
      case ModeByteKind::kByte:
        modeByte = row.byte;
        return flash_error::kNone;
      case ModeByteKind::kEntryCode:
        if (!ispEntryCode_) {
          Logger::Log(kLogError,
                      "Unable to retrieve ModeByte: no ISP entry code is configured for the device");
          return flash_error::kDeviceTypeUndefined;
        }
        modeByte = *ispEntryCode_;
        return flash_error::kNone;
      case ModeByteKind::kNotSupported:
        return flash_error::kNotSupportedByDevice;
    }
  }
  Logger::Log(kLogError, "No ModeByte avaiable for the specified ISP task.");
  return flash_error::kTaskUndefined;
}

int FlashLayout::GetDelayDefault(int32_t activity, int16_t& delay, int16_t& powerOfTen) const {
  // Both outputs are set first, so a failure leaves delay 0 with the power of ten filled in.
  powerOfTen = kFlashDelayPowerOfTen;
  delay = 0;
  if (delayVariant_ != kDelayVariantWrite1ms && delayVariant_ != kDelayVariantWrite2ms) {
    Logger::Log(kLogError, "Unable to retrieve delay time for unsupported MCM device");
    return flash_error::kDeviceTypeUndefined;
  }
  if (activity < 0 || activity >= kDelayActivityCount) {
    Logger::Log(kLogDetail, "Unable to retrieve delay time for undefined activity.");
    return flash_error::kActivityUndefined;
  }
  // The column is delayVariant_ minus one, and only the two write-delay variants get past the
  // check above.
  delay = kFlashDefaultDelays[activity][delayVariant_ - 1];
  return flash_error::kNone;
}

int32_t FlashLayout::ExtractSection(int32_t modeByte, int32_t firstLine, int32_t lastLine) const {
  const FlashMemoryLayout* layout = Layout();
  if (!IsSupported() || layout == nullptr) {
    Logger::Log(kLogError, "Unable to extract the section for an unsupported MCM device");
    return kFlashSectionNone;
  }
  auto within = [&](int section) {
    return firstLine >= layout->lines[section].first && lastLine <= layout->lines[section].last &&
           firstLine <= lastLine;
  };
  // With the Character bit set, only Character is tried. Otherwise Program, Test and Packet26 are
  // tried in that order, and the first section whose lines contain the whole range is returned.
  if (modeByte & kModeByteCharacterBit) {
    if (!within(kFlashSectionCharacter)) return kFlashSectionNone;
    Logger::Log(kLogDetail, "Extracted the Character section from ModeByte %i", modeByte);
    return kFlashSectionCharacter;
  }
  if (within(kFlashSectionProgram)) {
    Logger::Log(kLogDetail, "Extracted the Program section from ModeByte %i", modeByte);
    return kFlashSectionProgram;
  }
  if (within(kFlashSectionTest)) {
    Logger::Log(kLogDetail, "Extracted the Test section from ModeByte %i", modeByte);
    return kFlashSectionTest;
  }
  if (within(kFlashSectionPacket26)) {
    Logger::Log(kLogDetail, "Extracted the Packet26 section from ModeByte %i", modeByte);
    return kFlashSectionPacket26;
  }
  return kFlashSectionNone;
}

int FlashLayout::ValidateModeByte(int32_t modeByte) const {
  if (!IsSupported()) {
    Logger::Log(kLogError, "Unable to validate the modebyte for an unsupported MCM device");
    return flash_error::kDeviceTypeUndefined;
  }
  // A mode byte must fit in 0..0xFF and have kModeByteInvalidBit clear.
  if (modeByte < 0 || modeByte > 0xFF || (modeByte & kModeByteInvalidBit) != 0) {
    Logger::Log(kLogError, "Modebyte %i is invalid", modeByte);
    return flash_error::kModeByteViolation;
  }
  return flash_error::kNone;
}

int FlashLayout::ValidateSectorRange(int32_t modeByte, int32_t first, int32_t last) const {
  const int result = ValidateModeByte(modeByte);
  if (result != flash_error::kNone) return result;
  // Sector numbers must lie in 0..0xFF and not run backwards; a single sector has first equal to
  // last.
  if (first < 0 || last > 0xFF || last < first) {
    Logger::Log(kLogError, "The selected sector range ( from %x to %x ) is invalid.", first, last);
    return flash_error::kSectorRange;
  }
  return flash_error::kNone;
}

int FlashLayout::ValidateAddressRange(int32_t modeByte, int32_t firstLine, int32_t lastLine) const {
  const int result = ValidateModeByte(modeByte);
  if (result != flash_error::kNone) return result;
  // Line numbers must fit in 16 bits, the size of the two-byte line numbers in the messages.
  if (firstLine < 0 || lastLine > 0xFFFF || lastLine < firstLine) {
    Logger::Log(kLogError, "The selected address range ( from %x to %x ) is invalid.", firstLine, lastLine);
    return flash_error::kAddressRange;
  }
  return flash_error::kNone;
}

}  // namespace orvik::flash
