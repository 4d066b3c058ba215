/*
 * Holds one fixed layout table per flash variant and answers lookups over it by variant, by
 * configuration name, by line and by sector number. Every lookup is a linear scan. The sector
 * lookups return pointers into the caller's vector, so the pointers stay valid only while that
 * vector is unchanged.
 */
#include "flash_variants.h"

#include "bench_number.h"

namespace orvik::bench {
namespace {

// Program sectors are 0x800 lines (32 KB); Test and Packet26 0x100 lines (4 KB) each.
const FlashVariantLayout kLayouts[] = {
    {FlashVariant::kN1,
     "N1",
     {{0, 0x0000, 0x07FF},
      {1, 0x0800, 0x0FFF},
      {2, 0x1000, 0x17FF},
      {3, 0x1800, 0x1FFF},
      {4, 0x2000, 0x20FF},   // Test
      {5, 0x2100, 0x21FF}},  // Packet26
     5},
    {FlashVariant::kN2_128K,
     "N2_128K",
     {{0, 0x0000, 0x07FF},
      {1, 0x0800, 0x0FFF},
      {2, 0x1000, 0x17FF},
      {3, 0x1800, 0x1FFF},
      {8, 0x4000, 0x40FF},   // Test
      {9, 0x4100, 0x41FF}},  // Packet26
     9},
    {FlashVariant::kN2_256K,
     "N2_256K",
     {{0, 0x0000, 0x07FF},
      {1, 0x0800, 0x0FFF},
      {2, 0x1000, 0x17FF},
      {3, 0x1800, 0x1FFF},
      {4, 0x2000, 0x27FF},
      {5, 0x2800, 0x2FFF},
      {6, 0x3000, 0x37FF},
      {7, 0x3800, 0x3FFF},
      {8, 0x4000, 0x40FF},   // Test
      {9, 0x4100, 0x41FF}},  // Packet26
     9},
};

}  // namespace

// When no entry matches, this falls back to the third table entry, the N2_256K layout. Every enum
// value has an entry in the table, so the loop returns before that.
const FlashVariantLayout& LayoutOfVariant(FlashVariant variant) {
  for (const FlashVariantLayout& l : kLayouts) {
    if (l.variant == variant) {
      return l;
    }
  }
  return kLayouts[2];
}

bool FlashVariantByName(const std::string& name, FlashVariant& variant) {
  const std::string wanted = LowerCase(name);
  for (const FlashVariantLayout& l : kLayouts) {
    if (wanted == LowerCase(l.name)) {
      variant = l.variant;
      return true;
    }
  }
  return false;
}

uint32_t LargeFlashLines(const FlashVariantLayout& layout) {
  uint32_t lines = 0;
  for (const FlashSector& s : layout.largeSectors) {
    if (s.lastLine + 1 > lines) {
      lines = s.lastLine + 1;
    }
  }
  return lines;
}

const FlashSector* SectorOfLine(const std::vector<FlashSector>& sectors, uint32_t line) {
  for (const FlashSector& s : sectors) {
    if (line >= s.firstLine && line <= s.lastLine) {
      return &s;
    }
  }
  return nullptr;
}

const FlashSector* SectorByNumber(const std::vector<FlashSector>& sectors, unsigned number) {
  for (const FlashSector& s : sectors) {
    if (s.number == number) {
      return &s;
    }
  }
  return nullptr;
}

}  // namespace orvik::bench
