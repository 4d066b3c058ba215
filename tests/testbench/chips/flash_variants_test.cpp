/*
 * Checks each flash variant's large-flash sector table: sectors are pairwise disjoint, the first
 * programSectors sectors add up to the Program lines, the Test and Packet26 sectors each span
 * 0x100 lines from their expected start, and the flash ends right after Packet26. It also checks
 * that variant names are looked up without regard to case and that unknown names are refused.
 */
#include "flash_variants.h"

#include <gtest/gtest.h>

namespace orvik::bench {
namespace {

// Each variant's sectors must not overlap and must hold the sections of the chip:
// Program, Test and Packet26 line ranges.
struct SectionLines {
  FlashVariant variant;
  uint32_t programLast, testFirst, packetFirst;
  unsigned programSectors, testSector, packetSector;
};

// N1 has four Program sectors and Test at 0x2000; both N2 variants place Test at 0x4000, and only
// N2_256K has eight Program sectors.
const SectionLines kVariants[] = {
    {FlashVariant::kN1, 0x1FFF, 0x2000, 0x2100, 4, 4, 5},
    {FlashVariant::kN2_128K, 0x1FFF, 0x4000, 0x4100, 4, 8, 9},
    {FlashVariant::kN2_256K, 0x3FFF, 0x4000, 0x4100, 8, 8, 9},
};

TEST(FlashVariants, SectorsAddUpToTheSections) {
  for (const SectionLines& v : kVariants) {
    const FlashVariantLayout& l = LayoutOfVariant(v.variant);
    SCOPED_TRACE(l.name);
    for (size_t i = 0; i < l.largeSectors.size(); ++i) {
      for (size_t j = i + 1; j < l.largeSectors.size(); ++j) {
        EXPECT_TRUE(l.largeSectors[i].lastLine < l.largeSectors[j].firstLine ||
                    l.largeSectors[j].lastLine < l.largeSectors[i].firstLine);
      }
    }
    // E.g. N2_256K must have eight sectors that total 0x4000 lines, so programLines must equal
    // programLast + 1.
    uint32_t programLines = 0;
    for (unsigned n = 0; n < v.programSectors; ++n) {
      const FlashSector* s = SectorByNumber(l.largeSectors, n);
      ASSERT_NE(s, nullptr);
      programLines += s->lastLine - s->firstLine + 1;
    }
    EXPECT_EQ(programLines, v.programLast + 1);
    EXPECT_EQ(SectorByNumber(l.largeSectors, v.testSector)->firstLine, v.testFirst);
    EXPECT_EQ(SectorByNumber(l.largeSectors, v.testSector)->lastLine, v.testFirst + 0xFF);
    EXPECT_EQ(SectorByNumber(l.largeSectors, v.packetSector)->firstLine, v.packetFirst);
    EXPECT_EQ(SectorByNumber(l.largeSectors, v.packetSector)->lastLine, v.packetFirst + 0xFF);
    // The line count must end just after Packet26, e.g. 0x4100 + 0x100 = 0x4200 for N2.
    EXPECT_EQ(LargeFlashLines(l), v.packetFirst + 0x100);
  }
}

TEST(FlashVariants, NamesAreFoundCaseInsensitively) {
  FlashVariant v;
  ASSERT_TRUE(FlashVariantByName("n2_128k", v));
  EXPECT_EQ(v, FlashVariant::kN2_128K);
  EXPECT_FALSE(FlashVariantByName("N3", v));
}

}  // namespace
}  // namespace orvik::bench
