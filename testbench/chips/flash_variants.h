#pragma once
// Memory variants of the flash-family TV chip: the erase sectors of its large flash and of
// its Character flash, in 16-byte lines.

#include <cstdint>
#include <string>
#include <vector>

namespace orvik::bench {

enum class FlashVariant { kN1, kN2_128K, kN2_256K };

struct FlashSector {
  unsigned number;
  uint32_t firstLine;
  uint32_t lastLine;
};

struct FlashVariantLayout {
  FlashVariant variant;
  const char* name;                       // as in the bench configuration
  std::vector<FlashSector> largeSectors;  // sectors that exist, by number
  unsigned highestSectorNumber;           // numbering of the large flash (absent ones included)
};

constexpr uint32_t kFlashLineBytes = 16;
constexpr uint32_t kFlashPageLines = 16;
// The Character flash: one sector 0 of lines 0x000..0x7FF in every variant.
constexpr FlashSector kCharacterSector{0, 0x0000, 0x07FF};

const FlashVariantLayout& LayoutOfVariant(FlashVariant variant);
// Looks a variant up by its configuration name (case-insensitive); false when unknown.
bool FlashVariantByName(const std::string& name, FlashVariant& variant);
// Lines the large flash's array spans (last line of any sector + 1).
uint32_t LargeFlashLines(const FlashVariantLayout& layout);
// The existing sector holding a line, or nullptr.
const FlashSector* SectorOfLine(const std::vector<FlashSector>& sectors, uint32_t line);
const FlashSector* SectorByNumber(const std::vector<FlashSector>& sectors, unsigned number);

}  // namespace orvik::bench
