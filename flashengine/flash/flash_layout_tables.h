#pragma once
// The flash device family's memory layouts, mode bytes and default delays as data.
// Lines count 16 bytes; a page is 16 lines.  The self-check at the end proves at compile
// time that each layout adds up (see CheckFlashLayoutTables).
#include <cstdint>

#include "flash_section.h"
#include "mcm_device_type.h"

namespace orvik::flash {

constexpr int kLinesPerPage = 16;
constexpr int kPageBytes = 256;

struct SectorSpan {
  int32_t first;
  int32_t last;
};

struct LineSpan {
  uint16_t first;
  uint16_t last;
};

struct FlashMemoryLayout {
  MemoryVariant variant;
  const char* sectorText;  // names the variant in sector-range errors ("MCM N1")
  const char* lineText;    // names the variant in line-range errors ("M3 N1.")
  SectorSpan sectors[5];   // by FlashSection, 4 = the whole large flash
  LineSpan lines[4];       // by FlashSection
};

inline constexpr FlashMemoryLayout kFlashMemoryLayouts[] = {
    {kMemoryVariantN1,
     "MCM N1",
     "M3 N1.",
     {{0, 3}, {5, 5}, {0, 0}, {4, 4}, {0, 5}},
     {{0x0000, 0x1FFF}, {0x2100, 0x21FF}, {0x0000, 0x07FF}, {0x2000, 0x20FF}}},
    {kMemoryVariantN2_128K,
     "MCM N2 128K",
     "M3 N2 128K.",
     {{0, 3}, {9, 9}, {0, 0}, {8, 8}, {0, 9}},
     {{0x0000, 0x1FFF}, {0x4100, 0x41FF}, {0x0000, 0x07FF}, {0x4000, 0x40FF}}},
    {kMemoryVariantN2_256K,
     "MCM N2 256K",
     "M3 N2 256K.",
     {{0, 7}, {9, 9}, {0, 0}, {8, 8}, {0, 9}},
     {{0x0000, 0x3FFF}, {0x4100, 0x41FF}, {0x0000, 0x07FF}, {0x4000, 0x40FF}}},
};

// ISP tasks (`IspTask`) whose mode byte a flash-family device gives.
enum IspTask : int32_t {
  kIspTaskEnter = 0,
  kIspTaskLeave = 1,
  kIspTaskPlain = 2,
  kIspTaskEraseCharacter = 3,
  kIspTaskErasePacket26 = 4,
  kIspTaskEraseTest = 5,
  kIspTaskEraseLargeFlash = 6,
  kIspTaskEraseProgram = 7,
  kIspTaskWriteProgram = 8,
  kIspTaskWriteCharacter = 9,
  kIspTaskWritePacket26 = 10,
  kIspTaskWriteTest = 11,
  kIspTaskVerifyProgram = 12,
  kIspTaskVerifyCharacter = 13,
  kIspTaskVerifyPacket26 = 14,
  kIspTaskVerifyTest = 15,
  kIspTaskRom17 = 17,
  kIspTaskRom18 = 18,
};

enum class ModeByteKind { kByte, kEntryCode, kNotSupported };

struct ModeByteRow {
  IspTask task;
  ModeByteKind kind;
  uint8_t byte;  // for ModeByteKind::kByte
};

inline constexpr ModeByteRow kFlashModeBytes[] = {
    {kIspTaskEnter, ModeByteKind::kEntryCode, 0},
    {kIspTaskLeave, ModeByteKind::kNotSupported, 0},
    {kIspTaskPlain, ModeByteKind::kByte, 0x40},
    {kIspTaskEraseCharacter, ModeByteKind::kByte, 0x53},
    {kIspTaskErasePacket26, ModeByteKind::kByte, 0x42},
    {kIspTaskEraseTest, ModeByteKind::kByte, 0x41},
    {kIspTaskEraseLargeFlash, ModeByteKind::kByte, 0x45},
    {kIspTaskEraseProgram, ModeByteKind::kByte, 0x44},
    {kIspTaskWriteProgram, ModeByteKind::kByte, 0x80},
    {kIspTaskWriteCharacter, ModeByteKind::kByte, 0x93},
    {kIspTaskWritePacket26, ModeByteKind::kByte, 0x82},
    {kIspTaskWriteTest, ModeByteKind::kByte, 0x81},
    {kIspTaskVerifyProgram, ModeByteKind::kByte, 0xC0},
    {kIspTaskVerifyCharacter, ModeByteKind::kByte, 0xD3},
    {kIspTaskVerifyPacket26, ModeByteKind::kByte, 0xC2},
    {kIspTaskVerifyTest, ModeByteKind::kByte, 0xC1},
    {kIspTaskRom17, ModeByteKind::kNotSupported, 0},
    {kIspTaskRom18, ModeByteKind::kNotSupported, 0},
};

constexpr uint8_t kModeByteCharacterBit = 0x10;  // the Character flash
constexpr uint8_t kModeByteInvalidBit = 0x08;    // never set in a valid mode byte

// Erase, write and verify task of each section (by FlashSection).
struct SectionTaskRow {
  IspTask erase;
  IspTask write;
  IspTask verify;
};

inline constexpr SectionTaskRow kSectionTaskTable[kFlashSectionCount] = {
    {kIspTaskEraseProgram, kIspTaskWriteProgram, kIspTaskVerifyProgram},
    {kIspTaskErasePacket26, kIspTaskWritePacket26, kIspTaskVerifyPacket26},
    {kIspTaskEraseCharacter, kIspTaskWriteCharacter, kIspTaskVerifyCharacter},
    {kIspTaskEraseTest, kIspTaskWriteTest, kIspTaskVerifyTest},
};

// Activities (`EActivity`) with a default delay: 0 enter ISP, 1 erase, 2 verify, 3 write
// (4, leave ISP, has none).
constexpr int32_t kDelayActivityCount = 4;

// Default delays in milliseconds (power of ten -3), by activity 0..3 and delay variant 1, 2.
constexpr int kFlashDelayPowerOfTen = -3;
inline constexpr int16_t kFlashDefaultDelays[4][2] = {
    {0, 0},      // enter ISP
    {400, 400},  // erase
    {10, 10},    // verify
    {1, 2},      // write
};

// Gives null when every table adds up, else the first fault found.
constexpr const char* CheckFlashLayoutTables() {
  for (const FlashMemoryLayout& l : kFlashMemoryLayouts) {
    for (int s = 0; s < kFlashSectionCount; ++s) {
      const LineSpan& span = l.lines[s];
      if (span.first > span.last) return "a line range runs backwards";
      if (span.first % kLinesPerPage != 0 || (span.last + 1) % kLinesPerPage != 0) {
        return "a line range is not made of whole pages";
      }
      if (l.sectors[s].first > l.sectors[s].last || l.sectors[s].first < 0 || l.sectors[s].last > 255) {
        return "a sector range is out of order or outside 0..255";
      }
    }
    // The large flash (sectors of section 4) holds Program, Test and Packet26 exactly.
    const SectorSpan whole = l.sectors[kFlashSectionLargeFlash];
    const int inLarge[] = {kFlashSectionProgram, kFlashSectionTest, kFlashSectionPacket26};
    int32_t next = whole.first;
    for (int s : inLarge) {
      if (l.sectors[s].first < next) return "large-flash sectors overlap or are out of order";
      next = l.sectors[s].last + 1;
      if (l.lines[s].first % kLinesPerPage != 0) return "misaligned section";
    }
    if (l.sectors[kFlashSectionProgram].first != whole.first) return "Program does not start the large flash";
    if (l.sectors[kFlashSectionPacket26].last != whole.last) return "Packet26 does not end the large flash";
    // Line ranges of the large flash are disjoint and ascend in the same order as sectors.
    if (!(l.lines[kFlashSectionProgram].last < l.lines[kFlashSectionTest].first &&
          l.lines[kFlashSectionTest].last < l.lines[kFlashSectionPacket26].first)) {
      return "large-flash line ranges overlap or are out of order";
    }
    // Program sectors are of equal size; Test and Packet26 fill one sector each.
    const int programLines = l.lines[kFlashSectionProgram].last - l.lines[kFlashSectionProgram].first + 1;
    const int programSectors =
        l.sectors[kFlashSectionProgram].last - l.sectors[kFlashSectionProgram].first + 1;
    if (programLines % programSectors != 0) return "Program sectors are not of equal size";
    // Character is one sector of its own flash starting at line 0.
    if (l.sectors[kFlashSectionCharacter].first != 0 || l.lines[kFlashSectionCharacter].first != 0) {
      return "Character does not start its own flash";
    }
  }
  for (int i = 0; i < static_cast<int>(sizeof kFlashModeBytes / sizeof kFlashModeBytes[0]); ++i) {
    const ModeByteRow& row = kFlashModeBytes[i];
    if (row.kind != ModeByteKind::kByte) continue;
    if (row.byte & kModeByteInvalidBit) return "a mode byte has bit 3 set";
    for (int j = 0; j < i; ++j) {
      if (kFlashModeBytes[j].task == row.task) return "a task has two mode bytes";
    }
  }
  for (int s = 0; s < kFlashSectionCount; ++s) {
    for (IspTask t : {kSectionTaskTable[s].erase, kSectionTaskTable[s].write, kSectionTaskTable[s].verify}) {
      bool found = false;
      for (const ModeByteRow& row : kFlashModeBytes) {
        if (row.task == t && row.kind == ModeByteKind::kByte) {
          found = true;
          // Bit 4 marks exactly the Character flash.
          if (((row.byte & kModeByteCharacterBit) != 0) != (s == kFlashSectionCharacter)) {
            return "the Character bit does not match the section";
          }
        }
      }
      if (!found) return "a section task has no mode byte";
    }
  }
  return nullptr;
}

static_assert(CheckFlashLayoutTables() == nullptr, "flash layout tables do not add up");

}  // namespace orvik::flash
