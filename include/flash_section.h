#pragma once
// Sections of the embedded flash of the flash device family.  The numbers are the fixed
// order of every per-section list, state array, combined result text and CRC-file key.
#include <cstdint>

namespace orvik {

enum FlashSection : int32_t {
  kFlashSectionProgram = 0,
  kFlashSectionPacket26 = 1,   // short text "PK26"
  kFlashSectionCharacter = 2,  // lies in a flash of its own with its own sector numbering
  kFlashSectionTest = 3,
  kFlashSectionLargeFlash = 4,  // erase-sector lookups only: every section but Character
  kFlashSectionNone = 5,        // no section (derived from a mode byte and a line range)
};

// Program, Packet26, Character and Test: the sections that hold pages.
constexpr int kFlashSectionCount = 4;

inline constexpr bool IsPageSection(int section) {
  return section >= kFlashSectionProgram && section < kFlashSectionCount;
}

}  // namespace orvik
