#pragma once
// Sections of the embedded flash of the flash device family.  The numbers are the fixed
// order of every per-section list, state array, combined result text and CRC-file key.
#include <cstdint>

enum FlashSection : int32_t {
  FlashSectionProgram = 0,
  FlashSectionPacket26 = 1,   // short text "PK26"
  FlashSectionCharacter = 2,  // lies in a flash of its own with its own sector numbering
  FlashSectionTest = 3,
  FlashSectionLargeFlash = 4,  // erase-sector lookups only: every section but Character
  FlashSectionNone = 5,        // no section (derived from a mode byte and a line range)
};

// Program, Packet26, Character and Test: the sections that hold pages.
constexpr int kFlashSectionCount = 4;

inline constexpr bool IsPageSection(int section) {
  return section >= FlashSectionProgram && section < kFlashSectionCount;
}
