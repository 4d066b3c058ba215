// The ROM family's tables: sections, mode bytes, default delays and their refusals.
#include <gtest/gtest.h>

#include "log_capture.h"
#include "rom_layout.h"
#include "flash_error_number.h"

namespace orvik::flash {
namespace {

// Both variants must be set for the tables to answer: with only the memory variant set,
// GetModeByte refuses the device as unsupported, as ModeByteOfAnUnsupportedDeviceIs67 shows.
RomLayout Supported() {
  RomLayout layout;
  layout.SetMemoryVariant(kRomMemoryVariant);
  layout.SetDelayVariant(kRomDelayVariant);
  return layout;
}

TEST(RomLayout, SectionsHaveTheirPageCountsAndCoverEveryCellOnce) {
  const RomLayout layout = Supported();
  // Sections 0, 1 and 2 are the defined ones; section 3 is refused in the next test.
  EXPECT_EQ(layout.SectionPageCount(0), 8192);
  EXPECT_EQ(layout.SectionPageCount(1), 1024);
  EXPECT_EQ(layout.SectionPageCount(2), 2304);
  std::int32_t cells = 0;
  for (const RomSectionLayout& row : kRomSections) {
    // Each section numbers its cells from 0 in its own space, so firstCell is 0 in every row.
    EXPECT_EQ(row.firstCell, 0u);
    // The row's cell span must split into whole pages of pageCells cells each; a remainder would
    // mean a partial page.
    EXPECT_EQ((row.lastCell - row.firstCell + 1) % static_cast<std::uint32_t>(row.pageCells), 0u);
    // A write message group is 16 pages; every section holds whole groups.
    EXPECT_EQ(layout.SectionPageCount(row.section) % kRomPagesPerGroup, 0);
    // Pages times cells per page gives the cells each section reads back, and the sum over all
    // rows is checked below.
    cells += layout.SectionPageCount(row.section) * row.pageCells;
  }
  EXPECT_EQ(cells, 78848);  // the cell reads of one full verification
}

TEST(RomLayout, UnknownSectionsAndVariantsAreRefusedWithTheirTexts) {
  testing::LogCapture log;
  RomLayout layout = Supported();
  // The outs are seeded but not checked afterwards; only the return value and the logged text are
  // tested.
  std::uint32_t first = 7;
  std::uint32_t last = 7;
  EXPECT_EQ(layout.GetAddressRange(3, first, last), FlashErrorNumber::kSectionUndefined);
  EXPECT_TRUE(
      log.Has("Unable to retrieve the address range for an unsupported Flash section in M1 Zenth 64K."));
  // SectionPageCount answers 0 rather than an error number, so a caller sees an empty section.
  EXPECT_EQ(layout.SectionPageCount(3), 0);
  EXPECT_TRUE(log.Has("Unable to calculate the number of pages in an unsupported section."));
  // SectionPageCells returns the error number itself in place of a cell count, for a negative
  // section too.
  EXPECT_EQ(layout.SectionPageCells(-1), FlashErrorNumber::kSectionUndefined);
  EXPECT_TRUE(log.Has("Unable to retrieve the number of page lines of an unsupported section."));
  // SectionStart has no error return either: 0 comes back, and only the log tells the refusal
  // apart from a real start of 0.
  EXPECT_EQ(layout.SectionStart(5), 0u);
  EXPECT_TRUE(log.Has("Unable to retrieve the start address of an unsupported section."));

  // Memory variant 3 is not supported, so even the valid section 0 is now refused with the device
  // text rather than the section text.
  layout.SetMemoryVariant(3);
  EXPECT_EQ(layout.GetAddressRange(0, first, last), FlashErrorNumber::kDeviceTypeUndefined);
  EXPECT_TRUE(log.Has("Unable to retrieve the address range for an unsupported MCM device"));
  EXPECT_EQ(layout.SectionStart(0), 0u);
  EXPECT_TRUE(log.Has("Unable to retrieve the start address of a section for an unsupported MCM device"));
}

// One row of the mode-byte table: the expected return and, when byte is non-negative, the byte
// that must be written; -1 skips the byte check.
struct ModeByteCase {
  std::int32_t task;
  int result;
  int byte;
};

TEST(RomLayout, ModeBytesOfEveryTask) {
  constexpr int kUnsupported = FlashErrorNumber::kNotSupportedByDevice;
  constexpr int kNoTask = FlashErrorNumber::kTaskUndefined;
  // Tasks 0 to 19 and -1: tasks 16, 19 and -1 are unknown, and every other task either has a byte
  // or is known but not supported by this device.
  const ModeByteCase cases[] = {
      {0, 0, 0xC3},          {1, 0, 0x00},          {2, kUnsupported, -1}, {3, kUnsupported, -1},
      {4, kUnsupported, -1}, {5, kUnsupported, -1}, {6, kUnsupported, -1}, {7, kUnsupported, -1},
      {8, 0, 0x88},          {9, 0, 0x90},          {10, 0, 0x98},         {11, kUnsupported, -1},
      {12, 0, 0x08},         {13, 0, 0x10},         {14, 0, 0x18},         {15, kUnsupported, -1},
      {16, kNoTask, -1},     {17, 0, 0x80},         {18, 0, 0x81},         {19, kNoTask, -1},
      {-1, kNoTask, -1},
  };
  testing::LogCapture log;
  const RomLayout layout = Supported();
  for (const ModeByteCase& c : cases) {
    // Seeded with 0x5A, so a byte the call never wrote shows up as a mismatch wherever a byte is
    // expected.
    std::uint8_t byte = 0x5A;
    EXPECT_EQ(layout.GetModeByte(c.task, 0xC3, byte), c.result) << "task " << c.task;
    if (c.byte >= 0) {
      EXPECT_EQ(byte, c.byte) << "task " << c.task;
    }
  }
  EXPECT_TRUE(log.Has("No ModeByte avaiable for the specified ISP task."));
}

TEST(RomLayout, ModeByteOfAnUnsupportedDeviceIs67) {
  testing::LogCapture log;
  // Only the memory variant is set: without the delay variant the mode-byte lookup treats the
  // device as unsupported.
  RomLayout layout;
  layout.SetMemoryVariant(kRomMemoryVariant);
  std::uint8_t byte = 0;
  EXPECT_EQ(layout.GetModeByte(8, 0xC3, byte), FlashErrorNumber::kDeviceTypeUndefined);
  EXPECT_TRUE(log.Has("Unable to retrieve ModeByte for unsupported MCM device"));
}

TEST(RomLayout, DefaultDelaysAreMicrosecondsForWritingOnly) {
  testing::LogCapture log;
  const RomLayout layout = Supported();
  std::int16_t delay = 9;
  std::int16_t power = 9;
  // Activity 3 is the only one with a default: 101 with power -6, that is 101 microseconds.
  EXPECT_EQ(layout.GetDelayDefault(3, delay, power), 0);
  EXPECT_EQ(delay, 101);
  EXPECT_EQ(power, -6);
  // Activities 0, 1, 2 and 4 are known but have no default, and each one clears delay to 0 as it
  // refuses.
  for (std::int32_t activity : {0, 1, 2, 4}) {
    delay = 9;
    EXPECT_EQ(layout.GetDelayDefault(activity, delay, power), FlashErrorNumber::kNotSupportedByDevice)
        << activity;
    EXPECT_EQ(delay, 0);
  }
  // Activity 5 is outside the known activities and gets a different error number than the
  // unsupported ones.
  EXPECT_EQ(layout.GetDelayDefault(5, delay, power), FlashErrorNumber::kActivityUndefined);
  EXPECT_TRUE(log.Has("Unable to retrieve delay time for undefined activity."));

  // This layout has only the delay variant, set to 2, and no supported device; power is still set
  // to -6 on this refusal, as resetting it to 0 below shows.
  RomLayout other;
  other.SetDelayVariant(2);
  power = 0;
  EXPECT_EQ(other.GetDelayDefault(3, delay, power), FlashErrorNumber::kDeviceTypeUndefined);
  EXPECT_EQ(power, -6);
  EXPECT_TRUE(log.Has("Unable to retrieve delay time for unsupported MCM device"));
}

}  // namespace
}  // namespace orvik::flash
