#pragma once
// The layout queries of a flash-family device object: erase sectors and line ranges of
// each section, page counts, mode bytes of the ISP tasks, default delays and the checks of
// mode bytes and of sector and line ranges that callers pass in.  Results are engine
// result numbers (flash_error_number.h); failures are logged.
#include <cstdint>
#include <optional>

#include "flash_layout_tables.h"

namespace orvik::flash {

class FlashLayout {
 public:
  FlashLayout() = default;
  FlashLayout(int32_t memoryVariant, int32_t delayVariant, std::optional<uint8_t> ispEntryCode)
      : memoryVariant_(memoryVariant), delayVariant_(delayVariant), ispEntryCode_(ispEntryCode) {}

  void SetMemoryVariant(int32_t variant) { memoryVariant_ = variant; }
  void SetDelayVariant(int32_t variant) { delayVariant_ = variant; }
  int32_t MemoryVariant() const { return memoryVariant_; }
  int32_t DelayVariant() const { return delayVariant_; }
  // The family's one-byte ISP entry code (mode byte of task 0) comes from configuration.
  void SetIspEntryCode(std::optional<uint8_t> code) { ispEntryCode_ = code; }

  // Both variants set.
  bool IsSupported() const { return memoryVariant_ != 0 && delayVariant_ != 0; }

  // 0, 2 (section outside 0..4) or 67 (memory variant not 1..3).
  int GetSectorRange(int32_t section, int32_t& first, int32_t& last) const;
  // 0, 2 (section outside 0..3) or 67.
  int GetAddressRange(int32_t section, uint16_t& firstLine, uint16_t& lastLine) const;
  // Pages of the section; 1 when the range lookup fails.
  int32_t SectionPageCount(int32_t section) const;
  // First line of the section; 0 (logged) for an unknown section or variant.
  uint16_t SectionFirstLine(int32_t section) const;

  // 0, 10 (no mode byte for the task), 67 (unsupported device or no entry code), 77.
  int GetModeByte(int32_t task, uint8_t& modeByte) const;
  // 0, 67 or 78; the delay is set to 0 and the power to -3 before anything else.
  int GetDelayDefault(int32_t activity, int16_t& delay, int16_t& powerOfTen) const;

  // The section that wholly holds the line range, kFlashSectionNone when none does.
  int32_t ExtractSection(int32_t modeByte, int32_t firstLine, int32_t lastLine) const;
  // 0, 67 or 69 (outside 0..255 or bit 3 set).
  int ValidateModeByte(int32_t modeByte) const;
  // The mode byte's check, then 64 for sectors outside 0..255 or in reverse order.
  int ValidateSectorRange(int32_t modeByte, int32_t first, int32_t last) const;
  // The mode byte's check, then 65 for lines outside 0..0xFFFF or in reverse order.
  int ValidateAddressRange(int32_t modeByte, int32_t firstLine, int32_t lastLine) const;

  // The layout row of the memory variant, or null.
  const FlashMemoryLayout* Layout() const;

 private:
  int32_t memoryVariant_ = 0;
  int32_t delayVariant_ = 0;
  std::optional<uint8_t> ispEntryCode_;
};

}  // namespace orvik::flash
