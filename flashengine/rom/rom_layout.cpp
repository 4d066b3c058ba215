/*
 * Looks up the ROM family's section, mode byte and delay tables for the memory and delay variants
 * its owner sets. Each lookup first checks the variant it needs, then searches the table through
 * the static Section. On failure it logs, and it returns either an engine result number or a
 * fallback count or address. The count and start helpers call Section themselves, so an unknown
 * section is logged with their own text.
 */
#include "rom_layout.h"

#include "flash_error_number.h"
#include "logger.h"

namespace orvik::flash {

const RomSectionLayout* RomLayout::Section(std::int32_t section) {
  // A linear search on the row's section field, so any value outside 0..2, including a negative
  // one, gives null without indexing out of range.
  for (const RomSectionLayout& row : kRomSections) {
    if (row.section == section) return &row;
  }
  return nullptr;
}

int RomLayout::GetAddressRange(std::int32_t section, std::uint32_t& firstCell,
                               std::uint32_t& lastCell) const {
  // The variant is checked before the section, so a wrong variant gives 67 even for a bad section.
  if (memoryVariant_ != kRomMemoryVariant) {
    Logger::Log(kLogError, "Unable to retrieve the address range for an unsupported MCM device");
    return flash_error::kDeviceTypeUndefined;
  }
  const RomSectionLayout* row = Section(section);
  if (row == nullptr) {
    Logger::Log(kLogError,
                "Unable to retrieve the address range for an unsupported Flash section in M1 Zenth 64K.");
    return flash_error::kSectionUndefined;
  }
  firstCell = row->firstCell;
  lastCell = row->lastCell;
  return flash_error::kNone;
}

std::int32_t RomLayout::SectionPageCount(std::int32_t section) const {
  const RomSectionLayout* row = Section(section);
  // Checked before GetAddressRange so an unknown section logs this message and gives 0 instead of
  // 2.
  if (row == nullptr) {
    Logger::Log(kLogError, "Unable to calculate the number of pages in an unsupported section.");
    return 0;
  }
  std::uint32_t first = 0;
  std::uint32_t last = 0;
  // A memory variant other than 4 also gives 0 pages.
  if (GetAddressRange(section, first, last) != flash_error::kNone) return 0;
  // Program: 0xFFFF / 8 + 1 = 8192; Packet26: 0x0FFF / 4 + 1 = 1024; Character: 0x23FF / 4 = 2303
  // in integer division, + 1 = 2304.
  return static_cast<std::int32_t>((last - first) / static_cast<std::uint32_t>(row->pageCells) + 1);
}

std::int32_t RomLayout::SectionPageCells(std::int32_t section) const {
  // The memory variant is not checked here, unlike in the range and start lookups.
  const RomSectionLayout* row = Section(section);
  if (row == nullptr) {
    Logger::Log(kLogError, "Unable to retrieve the number of page lines of an unsupported section.");
    return flash_error::kSectionUndefined;
  }
  return row->pageCells;
}

std::uint32_t RomLayout::SectionStart(std::int32_t section) const {
  if (memoryVariant_ != kRomMemoryVariant) {
    Logger::Log(kLogError, "Unable to retrieve the start address of a section for an unsupported MCM device");
    return 0;
  }
  const RomSectionLayout* row = Section(section);
  if (row == nullptr) {
    Logger::Log(kLogError, "Unable to retrieve the start address of an unsupported section.");
    return 0;
  }
  return row->firstCell;
}

int RomLayout::GetModeByte(std::int32_t task, std::uint8_t entryCode, std::uint8_t& modeByte) const {
  // Only requires both variants to be nonzero, not equal to 4 and 3.
  if (!IsSupported()) {
    Logger::Log(kLogError, "Unable to retrieve ModeByte for unsupported MCM device");
    return flash_error::kDeviceTypeUndefined;
  }
  // The pulse width task is absent from kRomModeBytes, so it is matched before the table search.
  if (task == kRomPulseWidthModeByte.task) {
    modeByte = static_cast<std::uint8_t>(kRomPulseWidthModeByte.byte);
    return flash_error::kNone;
  }
  for (const RomModeByte& row : kRomModeBytes) {
    if (row.task != task) continue;
    // A refused task gives 77 without a log line and leaves modeByte unchanged.
    if (row.byte == kRomRefusedTask) return flash_error::kNotSupportedByDevice;
    // Task 0 yields the caller's entry code, and every other row's byte fits in 8 bits.
    modeByte = row.byte == kRomEntryCodeByte ? entryCode : static_cast<std::uint8_t>(row.byte);
    return flash_error::kNone;
  }
  // Reached for tasks missing from the table, such as 16 or anything above 18.
  Logger::Log(kLogError, "No ModeByte avaiable for the specified ISP task.");
  return flash_error::kTaskUndefined;
}

int RomLayout::GetDelayDefault(std::int32_t activity, std::int16_t& delay, std::int16_t& powerOfTen) const {
  // Set before the variant check so a caller that ignores the result still reads a delay of 0 at
  // 10^-6.
  powerOfTen = -6;
  delay = 0;
  if (delayVariant_ != kRomDelayVariant) {
    Logger::Log(kLogError, "Unable to retrieve delay time for unsupported MCM device");
    return flash_error::kDeviceTypeUndefined;
  }
  // Only activity 3 has a default (101 us); 0, 1, 2 and 4 are refused without logging, and every
  // other value is logged at detail level.
  switch (activity) {
    case 3:
      delay = kRomDefaultWriteDelayUs;
      return flash_error::kNone;
    case 0:
    case 1:
    case 2:
    case 4:
      return flash_error::kNotSupportedByDevice;
    default:
      Logger::Log(kLogDetail, "Unable to retrieve delay time for undefined activity.");
      return flash_error::kActivityUndefined;
  }
}

}  // namespace orvik::flash
