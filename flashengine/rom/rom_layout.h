#pragma once
// The ROM device family's tables: the three sections of its one-time-programmable memory
// (addresses count single cells), the mode bytes of the ISP tasks and the default delays.
// The lookups log their failures with the engine's texts and give engine result numbers.
//
//   section     cells            cell              page               pages
//   Program     0x0000..0xFFFF   1 byte            8 cells, 8 bytes   8192
//   Packet26    0x0000..0x0FFF   1 byte            4 cells, 4 bytes   1024
//   Character   0x0000..0x23FF   12 bits, 2 bytes  4 cells, 8 bytes   2304
#include <array>
#include <cstdint>

namespace orvik::flash {

constexpr std::int32_t kRomMemoryVariant = 4;
constexpr std::int32_t kRomDelayVariant = 3;
constexpr std::int32_t kRomSectionCount = 3;  // Program, Packet26, Character; no Test

struct RomSectionLayout {
  std::int32_t section;  // FlashSection
  std::uint32_t firstCell;
  std::uint32_t lastCell;
  std::int32_t pageCells;     // cells per page (and page step of the addresses)
  std::int32_t bytesPerCell;  // 2 for the 12-bit Character cells (lower byte, upper byte)
  std::int32_t writeTask;     // IspTask of the write message
  std::int32_t verifyTask;    // IspTask of the cell read
};

// By FlashSection 0..2.
constexpr std::array<RomSectionLayout, kRomSectionCount> kRomSections = {{
    {0, 0x0000, 0xFFFF, 8, 1, 8, 12},
    {1, 0x0000, 0x0FFF, 4, 1, 10, 14},
    {2, 0x0000, 0x23FF, 4, 2, 9, 13},
}};

// A write message covers the cells of a group of 16 pages that lie 16 apart.
constexpr std::int32_t kRomPagesPerGroup = 16;
constexpr std::int32_t kRomCellStride = 16;

// ISP tasks of the ROM family beyond those of the flash family.
constexpr std::int32_t kRomTaskReadStatus = 17;
constexpr std::int32_t kRomTaskPulseWidth = 18;

constexpr std::int32_t kRomDefaultWriteDelayUs = 101;

struct RomModeByte {
  std::int32_t task;
  std::int32_t byte;  // -1: the family's entry code (a setting); -2: refused with 77
};
constexpr std::int32_t kRomEntryCodeByte = -1;
constexpr std::int32_t kRomRefusedTask = -2;

constexpr std::array<RomModeByte, 17> kRomModeBytes = {{
    {0, kRomEntryCodeByte},
    {1, 0x00},
    {2, kRomRefusedTask},
    {3, kRomRefusedTask},
    {4, kRomRefusedTask},
    {5, kRomRefusedTask},
    {6, kRomRefusedTask},
    {7, kRomRefusedTask},
    {8, 0x88},
    {9, 0x90},
    {10, 0x98},
    {11, kRomRefusedTask},
    {12, 0x08},
    {13, 0x10},
    {14, 0x18},
    {15, kRomRefusedTask},
    {17, 0x80},
}};
constexpr RomModeByte kRomPulseWidthModeByte = {kRomTaskPulseWidth, 0x81};

class RomLayout {
 public:
  void SetMemoryVariant(std::int32_t variant) { memoryVariant_ = variant; }
  void SetDelayVariant(std::int32_t variant) { delayVariant_ = variant; }
  std::int32_t MemoryVariant() const { return memoryVariant_; }
  std::int32_t DelayVariant() const { return delayVariant_; }
  // Both variants set.
  bool IsSupported() const { return memoryVariant_ != 0 && delayVariant_ != 0; }

  // The section's row, or null (no log line).
  static const RomSectionLayout* Section(std::int32_t section);

  // 0, 2 (section outside 0..2) or 67 (memory variant not 4).
  int GetAddressRange(std::int32_t section, std::uint32_t& firstCell, std::uint32_t& lastCell) const;
  // (last - first) / page cells + 1; 0 for an unknown section.
  std::int32_t SectionPageCount(std::int32_t section) const;
  // Cells of a page; 2 (logged) for an unknown section.
  std::int32_t SectionPageCells(std::int32_t section) const;
  // First cell; 0 (logged) for an unknown section or variant.
  std::uint32_t SectionStart(std::int32_t section) const;

  // 0, 10 (no mode byte for the task), 67 (unsupported device), 77 (refused task).  Task 0
  // gives `entryCode`, the family's configured ISP entry code.
  int GetModeByte(std::int32_t task, std::uint8_t entryCode, std::uint8_t& modeByte) const;
  // Microseconds: the power is set to -6 and the delay to 0 first; 0, 67, 77 or 78.
  int GetDelayDefault(std::int32_t activity, std::int16_t& delay, std::int16_t& powerOfTen) const;

 private:
  std::int32_t memoryVariant_ = 0;
  std::int32_t delayVariant_ = 0;
};

}  // namespace orvik::flash
