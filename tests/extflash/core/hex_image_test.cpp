/*
 * Checks ReadHexImage case by case. Each case gives a text built with HexRecord and EndRecord and
 * a highest address to pass in. It expects a result code, a count of stored data bytes, and a
 * highest address returned both through the argument and in image.highest. It also expects a whole
 * image that holds kData at one place and 0xFF everywhere else. Two more tests pin the value given
 * to a non-hex digit, and that reading stops at a wrong checksum while keeping what was already
 * stored.
 */
#include "hex_image.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

#include "ardo_result.h"
#include "hex_records.h"

namespace orvik::extflash {
namespace {

using test::Counting;
using test::EndRecord;
using test::HexRecord;

struct HexCase {
  const char* name;
  std::string text;
  std::uint32_t highestIn;
  int result;
  std::int32_t count;
  std::uint32_t highestOut;
  std::uint32_t dataAt;  // where Counting(dataLength, 0x10) lands; ~0u: no data expected
  std::size_t dataLength;
};

// Sixteen bytes 0x10 to 0x1F, the data of most cases.
const std::vector<std::uint8_t> kData = Counting(16, 0x10);

std::vector<HexCase> Cases() {
  // Sixteen bytes at 0x100, so the last one lands at 0x10F, the highest returned when the one
  // passed in is lower.
  const std::string one = HexRecord(0, 0x0100, kData);
  std::string lower = one;
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  // Worked addresses: extended linear 0x0003 puts data at 0x30000, and extended segment 0x1000
  // puts it at 0x10000 (times 16). The last-byte case fills 0x3FFF0 to 0x3FFFF and passes, while
  // 0x40000 fails, and a highest of 0xFFFFFFFF comes back as 0x3FFFF. Data crossing the end
  // (0x3FFF8 plus 16) stores nothing and counts 0.
  return {
      {"one record", one + EndRecord(), 0, kArdoOk, 16, 0x10F, 0x100, 16},
      {"larger highest kept", one + EndRecord(), 0x2000, kArdoOk, 16, 0x2000, 0x100, 16},
      {"extended linear", HexRecord(4, 0, {0x00, 0x03}) + HexRecord(0, 0, kData) + EndRecord(), 0, kArdoOk,
       16, 0x3000F, 0x30000, 16},
      {"extended segment", HexRecord(2, 0, {0x10, 0x00}) + HexRecord(0, 0, kData) + EndRecord(), 0, kArdoOk,
       16, 0x1000F, 0x10000, 16},
      {"lower case", lower + EndRecord(), 0, kArdoOk, 16, 0x10F, 0x100, 16},
      {"text before records", "garbage \r\n  " + one + "\n; x\n" + EndRecord(), 0, kArdoOk, 16, 0x10F, 0x100,
       16},
      {"no data record", EndRecord(), 0, kArdoOk, 0, 0, ~0u, 0},
      {"wrong checksum stops", one + HexRecord(0, 0x0200, {}, 1) + HexRecord(0, 0x0300, {3}) + EndRecord(), 0,
       kArdoHexFileUnusable, 16, 0x10F, 0x100, 16},
      {"bad segment checksum", HexRecord(2, 0, {0x10, 0x00}, 1) + one + EndRecord(), 0, kArdoHexFileUnusable,
       0, 0, ~0u, 0},
      {"type 3", one + HexRecord(3, 0, {0, 0, 0, 0}) + EndRecord(), 0, kArdoHexFileUnusable, 16, 0x10F, 0x100,
       16},
      {"type 5", one + HexRecord(5, 0, {0, 0, 0, 0}) + EndRecord(), 0, kArdoHexFileUnusable, 16, 0x10F, 0x100,
       16},
      {"data beyond the image", one + HexRecord(4, 0, {0x00, 0x04}) + HexRecord(0, 0, kData) + EndRecord(), 0,
       kArdoHexFileUnusable, 16, 0x10F, 0x100, 16},
      {"data across the image end", HexRecord(4, 0, {0x00, 0x03}) + HexRecord(0, 0xFFF8, kData) + EndRecord(),
       0, kArdoHexFileUnusable, 0, 0, ~0u, 0},
      {"segment beyond the image", HexRecord(2, 0, {0xFF, 0xFF}) + HexRecord(0, 0xFFF0, kData) + EndRecord(),
       0, kArdoHexFileUnusable, 0, 0, ~0u, 0},
      {"highest clamped", one + EndRecord(), 0xFFFFFFFF, kArdoOk, 16, 0x3FFFF, 0x100, 16},
      {"last byte of the image", HexRecord(4, 0, {0x00, 0x03}) + HexRecord(0, 0xFFF0, kData) + EndRecord(), 0,
       kArdoOk, 16, 0x3FFFF, 0x3FFF0, 16},
      {"no end record", one, 0, kArdoHexFileUnusable, 16, 0x10F, 0x100, 16},
      {"cut-off record", one + one.substr(0, 20), 0, kArdoHexFileUnusable, 16, 0x10F, 0x100, 16},
      {"empty file", "", 0, kArdoHexFileUnusable, 0, 0, ~0u, 0},
  };
}

class HexImageTest : public ::testing::TestWithParam<HexCase> {};

TEST_P(HexImageTest, ReadsAsTheCaseSays) {
  const HexCase& c = GetParam();
  HexImage image;
  image.bytes[0x50] = 0x00;  // left from an earlier file: every read starts erased
  std::uint32_t highest = c.highestIn;
  // Starting at -1 shows whether every outcome sets count.
  std::int32_t count = -1;
  EXPECT_EQ(ReadHexImage(c.text, image, highest, count), c.result);
  EXPECT_EQ(count, c.count);
  EXPECT_EQ(highest, c.highestOut);
  EXPECT_EQ(image.highest, c.highestOut);
  ASSERT_EQ(image.bytes.size(), kHexImageSize);
  // Every address is checked, so a stray store or an un-erased leftover anywhere fails the case.
  for (std::uint32_t a = 0; a < kHexImageSize; ++a) {
    const bool inData = c.dataAt != ~0u && a >= c.dataAt && a < c.dataAt + c.dataLength;
    const std::uint8_t want = inData ? kData[a - c.dataAt] : 0xFF;
    ASSERT_EQ(image.bytes[a], want) << c.name << " at 0x" << std::hex << a;
  }
}

// Spaces and hyphens become underscores so each case name is a valid test name, e.g.
// cut_off_record.
INSTANTIATE_TEST_SUITE_P(Files, HexImageTest, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<HexCase>& info) {
                           std::string name = info.param.name;
                           std::replace(name.begin(), name.end(), ' ', '_');
                           std::replace(name.begin(), name.end(), '-', '_');
                           return name;
                         });

TEST(HexImageDigits, NonHexCharactersCountAsTheirCodeMinus0x37) {
  // 'G' counts 16: "0G" is 0x10; the record's checksum is computed over that value.
  HexImage image;
  std::uint32_t highest = 0;
  std::int32_t count = 0;
  // length 1, address 0, type 0, data "0G" (=0x10), checksum 0xEF.
  EXPECT_EQ(ReadHexImage(":010000000GEF\r\n" + EndRecord(), image, highest, count), kArdoOk);
  // 'G' is 0x47, so 0x47 - 0x37 = 16; the checksum 0xEF is 0x100 - (0x01 + 0x10).
  EXPECT_EQ(image.bytes[0], 0x10);
}

TEST(HexImageStop, RecordAfterAWrongChecksumIsNotRead) {
  HexImage image;
  std::uint32_t highest = 0;
  std::int32_t count = 0;
  const std::string text = HexRecord(0, 0x0000, {1}, 1) + HexRecord(0, 0x0010, {2}) + EndRecord();
  EXPECT_EQ(ReadHexImage(text, image, highest, count), kArdoHexFileUnusable);
  EXPECT_EQ(image.bytes[0], 1);  // stored before the checksum was read
  // The second record, after the bad checksum, is never reached, so 0x10 stays erased.
  EXPECT_EQ(image.bytes[0x10], 0xFF);
}

}  // namespace
}  // namespace orvik::extflash
