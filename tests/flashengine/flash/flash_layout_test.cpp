/*
 * Checks the flash memory layout per device type: the sector, line and page ranges of each
 * section, the mode byte of each task, the default delays, and the range and mode-byte validation.
 * Device types are mapped to a memory and a delay variant through the device-type table, and every
 * expectation is keyed on that variant. ROM types and variant 0 must refuse every layout query
 * with kDeviceTypeUndefined. Out-of-table sections, activities and tasks must return their own
 * error codes and write a log line, which a LogCapture collects for checking.
 */
#include "flash_layout.h"

#include <gtest/gtest.h>

#include "flash_error_number.h"
#include "log_capture.h"
#include "mcm_device_type.h"

namespace orvik::flash {
namespace {

using testing::LogCapture;

// Passed to every layout built here; GetModeByte returns it for task 0.
constexpr uint8_t kEntryCode = 0xA5;

// Memory variant of each type 1..21 as the device-type table gives it (0: ROM family).
constexpr int kVariantOfType[22] = {0, 1, 2, 3, 1, 1, 2, 3, 1, 2, 3, 1, 3, 3, 3, 3, 3, 1, 0, 0, 3, 3};
// Indexed by device type like kVariantOfType; DefaultDelays uses it only to tell variant 1 from
// the rest.
constexpr int kDelayVariantOfType[22] = {0, 1, 2, 2, 2, 2, 2, 2, 1, 2, 2, 2, 2, 2, 2, 2, 2, 2, 3, 3, 2, 2};

// Per memory variant: [first, last] sector of sections 0..4, [first, last] line of sections 0..3,
// and the page count of sections 0..3. Line counts and page counts agree at 16 lines per page,
// e.g. 0x2000 program lines / 512 pages.
struct Expected {
  int sectors[5][2];
  int lines[4][2];
  int pages[4];
};

// By memory variant 1..3: sectors of sections 0..4, lines and pages of sections 0..3.
const Expected kExpected[4] = {
    {},
    {{{0, 3}, {5, 5}, {0, 0}, {4, 4}, {0, 5}},
     {{0x0000, 0x1FFF}, {0x2100, 0x21FF}, {0x0000, 0x07FF}, {0x2000, 0x20FF}},
     {512, 16, 128, 16}},
    {{{0, 3}, {9, 9}, {0, 0}, {8, 8}, {0, 9}},
     {{0x0000, 0x1FFF}, {0x4100, 0x41FF}, {0x0000, 0x07FF}, {0x4000, 0x40FF}},
     {512, 16, 128, 16}},
    {{{0, 7}, {9, 9}, {0, 0}, {8, 8}, {0, 9}},
     {{0x0000, 0x3FFF}, {0x4100, 0x41FF}, {0x0000, 0x07FF}, {0x4000, 0x40FF}},
     {1024, 16, 128, 16}},
};

// Dereferences the table entry unchecked, so only types the table knows may be passed.
FlashLayout LayoutOf(McmDeviceType type) {
  const McmDeviceTypeInfo* info = FindMcmDeviceType(type);
  return FlashLayout(info->memoryVariant, info->delayVariant, kEntryCode);
}

class EveryFlashType : public ::testing::TestWithParam<int> {};

TEST_P(EveryFlashType, SectorsLinesAndPagesFollowTheMemoryVariant) {
  const int type = GetParam();
  const McmDeviceTypeInfo* info = FindMcmDeviceType(type);
  ASSERT_NE(info, nullptr);
  ASSERT_EQ(info->memoryVariant, kVariantOfType[type]);
  ASSERT_EQ(info->delayVariant, kDelayVariantOfType[type]);
  const FlashLayout layout = LayoutOf(type);
  const Expected& e = kExpected[kVariantOfType[type]];
  for (int s = 0; s <= 4; ++s) {
    // Seeded with -1 so that a call returning 0 without writing its outputs still fails the
    // comparison.
    int32_t first = -1, last = -1;
    ASSERT_EQ(layout.GetSectorRange(s, first, last), 0);
    EXPECT_EQ(first, e.sectors[s][0]) << "type " << type << " section " << s;
    EXPECT_EQ(last, e.sectors[s][1]) << "type " << type << " section " << s;
  }
  for (int s = 0; s < 4; ++s) {
    uint16_t first = 1, last = 1;
    ASSERT_EQ(layout.GetAddressRange(s, first, last), 0);
    EXPECT_EQ(first, e.lines[s][0]) << "type " << type << " section " << s;
    EXPECT_EQ(last, e.lines[s][1]) << "type " << type << " section " << s;
    EXPECT_EQ(layout.SectionPageCount(s), e.pages[s]);
    EXPECT_EQ(layout.SectionFirstLine(s), e.lines[s][0]);
  }
}

TEST_P(EveryFlashType, ModeBytesOfEveryTask) {
  const FlashLayout layout = LayoutOf(GetParam());
  // task -> expected byte, or -result when refused.
  const int expected[20] = {kEntryCode, -77,  0x40, 0x53, 0x42, 0x41, 0x45, 0x44, 0x80, 0x93,
                            0x82,       0x81, 0xC0, 0xD3, 0xC2, 0xC1, -10,  -77,  -77,  -10};
  for (int task = 0; task < 20; ++task) {
    // 0x5A marks the byte as untouched, proving a refused task leaves its output alone.
    uint8_t byte = 0x5A;
    const int result = layout.GetModeByte(task, byte);
    if (expected[task] < 0) {
      EXPECT_EQ(result, -expected[task]) << "task " << task;
      EXPECT_EQ(byte, 0x5A) << "task " << task;
    } else {
      EXPECT_EQ(result, 0) << "task " << task;
      EXPECT_EQ(byte, expected[task]) << "task " << task;
    }
  }
  uint8_t byte = 0;
  // A negative task lies below the table and gets kTaskUndefined.
  EXPECT_EQ(layout.GetModeByte(-1, byte), flash_error::kTaskUndefined);
}

TEST_P(EveryFlashType, DefaultDelays) {
  const int type = GetParam();
  const FlashLayout layout = LayoutOf(type);
  // Activities 0..3 default to 0, 400, 10 and a write delay of 1 for delay variant 1 or 2
  // otherwise; power is -3 in every case.
  const int write = kDelayVariantOfType[type] == 1 ? 1 : 2;
  const int expected[4] = {0, 400, 10, write};
  for (int activity = 0; activity < 4; ++activity) {
    int16_t delay = -1, power = 0;
    EXPECT_EQ(layout.GetDelayDefault(activity, delay, power), 0);
    EXPECT_EQ(delay, expected[activity]);
    EXPECT_EQ(power, -3);
  }
}

// Types 18 and 19 are left out because they are ROM types without a flash layout;
// RomVariantsHaveNoFlashLayout covers them.
INSTANTIATE_TEST_SUITE_P(Types, EveryFlashType,
                         ::testing::Values(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 20,
                                           21));

// Types 14 and 15 share a name. Type numbers 0 and 22, just outside 1..21, give an empty name, and
// a negative type has no table entry.
TEST(McmDeviceTypes, NamesAndFamilies) {
  EXPECT_STREQ(McmDeviceTypeName(15), "TAMOI_N1B");
  EXPECT_STREQ(McmDeviceTypeName(14), McmDeviceTypeName(15));
  EXPECT_STREQ(McmDeviceTypeName(0), "");
  EXPECT_STREQ(McmDeviceTypeName(22), "");
  EXPECT_EQ(McmDeviceFamilyOf(18), kMcmDeviceFamilyRom);
  EXPECT_EQ(McmDeviceFamilyOf(19), kMcmDeviceFamilyRom);
  EXPECT_EQ(McmDeviceFamilyOf(17), kMcmDeviceFamilyFlash);
  EXPECT_EQ(McmDeviceFamilyOf(0), kMcmDeviceFamilyNone);
  EXPECT_EQ(FindMcmDeviceType(-3), nullptr);
}

// A ROM type refuses sector, address and delay queries alike; the delay refusal is the one that
// must write the log line.
TEST(FlashLayout, RomVariantsHaveNoFlashLayout) {
  LogCapture log;
  for (McmDeviceType type : {18, 19}) {
    const FlashLayout layout = LayoutOf(type);
    int32_t first = 0, last = 0;
    uint16_t f = 0, l = 0;
    int16_t delay = 0, power = 0;
    EXPECT_EQ(layout.GetSectorRange(0, first, last), flash_error::kDeviceTypeUndefined);
    EXPECT_EQ(layout.GetAddressRange(0, f, l), flash_error::kDeviceTypeUndefined);
    EXPECT_EQ(layout.GetDelayDefault(3, delay, power), flash_error::kDeviceTypeUndefined);
    EXPECT_TRUE(log.Has("Unable to retrieve delay time for unsupported MCM device"));
  }
}

// The table self-check must report no message.
TEST(FlashLayoutTables, AddUp) {
  EXPECT_EQ(CheckFlashLayoutTables(), nullptr);
}

TEST(FlashLayout, OutsideTheTables) {
  LogCapture log;
  const FlashLayout n1(1, 1, kEntryCode);
  int32_t first = 0, last = 0;
  EXPECT_EQ(n1.GetSectorRange(5, first, last), flash_error::kSectionUndefined);
  EXPECT_TRUE(log.Has("Unable to retrieve the sector range for an unsupported Flash section in MCM N1"));
  uint16_t f = 0, l = 0;
  EXPECT_EQ(n1.GetAddressRange(4, f, l), flash_error::kSectionUndefined);
  EXPECT_TRUE(log.Has("Unable to retrieve the address range for an unsupported Flash section in M3 N1."));
  EXPECT_EQ(n1.SectionPageCount(4), 1);
  EXPECT_EQ(n1.SectionFirstLine(7), 0);
  EXPECT_TRUE(log.Has("Unable to retrieve the start address of an unsupported section."));

  // Memory variant 0 refuses sector, address and mode-byte queries with kDeviceTypeUndefined.
  const FlashLayout none(0, 0, kEntryCode);
  EXPECT_EQ(none.GetSectorRange(0, first, last), flash_error::kDeviceTypeUndefined);
  EXPECT_TRUE(log.Has("Unable to retrieve the sector range for an unsupported MCM device"));
  EXPECT_EQ(none.GetAddressRange(0, f, l), flash_error::kDeviceTypeUndefined);
  uint8_t byte = 0;
  EXPECT_EQ(none.GetModeByte(8, byte), flash_error::kDeviceTypeUndefined);
  EXPECT_TRUE(log.Has("Unable to retrieve ModeByte for unsupported MCM device"));
  const FlashLayout n2sectorText(2, 2, kEntryCode);
  // A negative section is refused just like one past the end.
  EXPECT_EQ(n2sectorText.GetSectorRange(-1, first, last), flash_error::kSectionUndefined);
  EXPECT_TRUE(log.Has("Unable to retrieve the sector range for an unsupported Flash section in MCM N2 128K"));
}

TEST(FlashLayout, DelaysOutsideTheTable) {
  LogCapture log;
  const FlashLayout layout(3, 2, kEntryCode);
  int16_t delay = 5, power = 0;
  // Activity 4 is one past 0..3. On refusal, delay is reset to 0 and power to -3 even though they
  // held 5 and 0 before.
  EXPECT_EQ(layout.GetDelayDefault(4, delay, power), flash_error::kActivityUndefined);
  EXPECT_EQ(delay, 0);
  EXPECT_EQ(power, -3);
  EXPECT_TRUE(log.Has("Unable to retrieve delay time for undefined activity."));
  // Delay variant 0 has no delays, so any activity is refused.
  const FlashLayout noDelay(3, 0, kEntryCode);
  delay = 5;
  power = 0;
  EXPECT_EQ(noDelay.GetDelayDefault(1, delay, power), flash_error::kDeviceTypeUndefined);
  EXPECT_EQ(delay, 0);
  EXPECT_EQ(power, -3);
}

TEST(FlashLayout, EntryCodeComesFromConfiguration) {
  LogCapture log;
  // With no entry code, task 0 is refused until SetIspEntryCode supplies one.
  FlashLayout layout(1, 1, std::nullopt);
  uint8_t byte = 0;
  EXPECT_EQ(layout.GetModeByte(0, byte), flash_error::kDeviceTypeUndefined);
  layout.SetIspEntryCode(0x3C);
  EXPECT_EQ(layout.GetModeByte(0, byte), 0);
  EXPECT_EQ(byte, 0x3C);
}

// The line range must fit inside one section's lines: 0x0800 is one past the character section's
// 0x07FF, and 0x2000 is one past the program's 0x1FFF, so both give kFlashSectionNone. The log
// shows the mode byte in decimal (0xD3 = 211).
TEST(FlashLayout, ExtractSection) {
  LogCapture log;
  const FlashLayout n1(1, 1, kEntryCode);
  EXPECT_EQ(n1.ExtractSection(0xD3, 0x0000, 0x07FF), kFlashSectionCharacter);
  EXPECT_TRUE(log.Has("Extracted the Character section from ModeByte 211"));
  EXPECT_EQ(n1.ExtractSection(0xD3, 0x0000, 0x0800), kFlashSectionNone);
  EXPECT_EQ(n1.ExtractSection(0xC0, 0x0000, 0x2000), kFlashSectionNone);
  EXPECT_EQ(n1.ExtractSection(0xC2, 0x2100, 0x21FF), kFlashSectionPacket26);
  EXPECT_EQ(n1.ExtractSection(0xC1, 0x2000, 0x20FF), kFlashSectionTest);
  EXPECT_EQ(n1.ExtractSection(0xC0, 0x0010, 0x001F), kFlashSectionProgram);
  EXPECT_EQ(FlashLayout(0, 0, kEntryCode).ExtractSection(0xC0, 0, 0), kFlashSectionNone);
}

// A mode byte, a first and last value, and the results expected from sector and from address
// validation of that same triple.
struct RangeCase {
  int32_t mode, first, last;
  int sectorResult, addressResult;
};

class RangeChecks : public ::testing::TestWithParam<RangeCase> {};

TEST_P(RangeChecks, ModeByteAndRanges) {
  LogCapture log;
  const RangeCase c = GetParam();
  const FlashLayout layout(3, 2, kEntryCode);
  EXPECT_EQ(layout.ValidateSectorRange(c.mode, c.first, c.last), c.sectorResult);
  EXPECT_EQ(layout.ValidateAddressRange(c.mode, c.first, c.last), c.addressResult);
}

// Sector values are accepted up to 255 and address values up to 0xFFFF; first greater than last or
// below 0 is refused. Modes 256, -1 and 0x1C4 are refused although 0x1C4 has low byte 0xC4, so the
// mode is not cut to a byte. E.g. 0xD3 with 0..0x7FF passes as an address range but fails as
// sectors.
INSTANTIATE_TEST_SUITE_P(Table, RangeChecks,
                         ::testing::Values(RangeCase{0x44, 0, 3, 0, 0}, RangeCase{0x44, 3, 1, 64, 65},
                                           RangeCase{0x48, 0, 3, 69, 69}, RangeCase{0x00, 5, 5, 0, 0},
                                           RangeCase{0x44, 0, 255, 0, 0}, RangeCase{0x44, 0, 256, 64, 0},
                                           RangeCase{0x44, -1, 3, 64, 65}, RangeCase{0x44, 0, 0xFFFF, 64, 0},
                                           RangeCase{0x44, 0, 0x10000, 64, 65},
                                           RangeCase{0x44, -5, -1, 64, 65}, RangeCase{256, 0, 1, 69, 69},
                                           RangeCase{-1, 0, 1, 69, 69}, RangeCase{0x1C4, 0, 1, 69, 69},
                                           RangeCase{0xD3, 0, 0x7FF, 64, 0},
                                           RangeCase{0x44, 0x7FFFFFFF, 0x7FFFFFFF, 64, 65}));

TEST(FlashLayout, RangeMessages) {
  LogCapture log;
  const FlashLayout layout(3, 2, kEntryCode);
  // The sector message prints the range in decimal, the address message in lowercase hex without
  // prefix, and the mode byte in decimal (0x48 = 72).
  layout.ValidateSectorRange(0x44, 3, 1);
  EXPECT_TRUE(log.Has("The selected sector range ( from 3 to 1 ) is invalid."));
  layout.ValidateAddressRange(0xC0, 0x7FF, 0);
  EXPECT_TRUE(log.Has("The selected address range ( from 7ff to 0 ) is invalid."));
  layout.ValidateModeByte(0x48);
  EXPECT_TRUE(log.Has("Modebyte 72 is invalid"));
  EXPECT_EQ(FlashLayout(0, 2, kEntryCode).ValidateModeByte(0x44), flash_error::kDeviceTypeUndefined);
  EXPECT_TRUE(log.Has("Unable to validate the modebyte for an unsupported MCM device"));
}

}  // namespace
}  // namespace orvik::flash
