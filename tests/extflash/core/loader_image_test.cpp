/*
 * Table-driven tests of ParseLoaderImage over Intel HEX texts. A usable image is contiguous data
 * from address 0, at most 1024 bytes; other record types are passed over, and records after the
 * end record are ignored, as is a missing end record. A gap, an overlap, a nonzero start, a bad
 * checksum, an extended base, a cut-off record or more than 1024 bytes gives
 * kArdoLoaderImageUnusable with image.bytes left empty.
 */
#include "loader_image.h"

#include <gtest/gtest.h>

#include "ardo_result.h"
#include "hex_records.h"

namespace orvik::extflash {
namespace {

using test::Counting;
using test::EndRecord;
using test::HexRecord;

struct LoaderCase {
  const char* name;
  std::string text;
  int result;
  std::size_t size;  // bytes to upload when usable (Counting(size))
};

// Splits Counting(total) into data records at consecutive addresses, with the last one shorter.
// For example, total 40 gives records of 16, 16 and 8 bytes at 0, 16 and 32. No end record is
// added.
std::string Records(std::size_t total, std::size_t perRecord = 16) {
  std::string text;
  const std::vector<std::uint8_t> all = Counting(total);
  for (std::size_t at = 0; at < total; at += perRecord) {
    const std::size_t n = std::min(perRecord, total - at);
    text += HexRecord(0, static_cast<std::uint16_t>(at), {all.begin() + at, all.begin() + at + n});
  }
  return text;
}

class LoaderImageTest : public ::testing::TestWithParam<LoaderCase> {};

TEST_P(LoaderImageTest, ParsesAsTheCaseSays) {
  const LoaderCase& c = GetParam();
  LoaderImage image;
  EXPECT_EQ(ParseLoaderImage(c.text, image), c.result) << c.name;
  // A refused image must leave bytes empty, so nothing partial could be uploaded.
  if (c.result == kArdoOk) {
    EXPECT_EQ(image.bytes, Counting(c.size)) << c.name;
  } else {
    EXPECT_TRUE(image.bytes.empty()) << c.name;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Resources, LoaderImageTest,
    ::testing::Values(
        LoaderCase{"contiguous", Records(100) + EndRecord(), kArdoOk, 100},
        LoaderCase{"exactly the limit", Records(1024) + EndRecord(), kArdoOk, 1024},
        LoaderCase{"end of text without end record", Records(40), kArdoOk, 40},
        LoaderCase{"other record types passed over",
                   Records(32) + HexRecord(3, 0, {1, 2, 3, 4}) + EndRecord(), kArdoOk, 32},
        LoaderCase{"records after the end record ignored",
                   Records(32) + EndRecord() + HexRecord(0, 0x100, {1}), kArdoOk, 32},
        LoaderCase{"larger than 1024", Records(1025) + EndRecord(), kArdoLoaderImageUnusable, 0},
        LoaderCase{"gap", Records(16) + HexRecord(0, 0x20, {1}) + EndRecord(), kArdoLoaderImageUnusable, 0},
        LoaderCase{"not from address 0", HexRecord(0, 0x10, Counting(16)) + EndRecord(),
                   kArdoLoaderImageUnusable, 0},
        LoaderCase{"same address twice", Records(16) + HexRecord(0, 0x0F, {1}) + EndRecord(),
                   kArdoLoaderImageUnusable, 0},
        LoaderCase{"checksum error", Records(16) + HexRecord(0, 0x10, {1}, 1) + EndRecord(),
                   kArdoLoaderImageUnusable, 0},
        LoaderCase{"base beyond the limit",
                   HexRecord(4, 0, {0x00, 0x01}) + HexRecord(0, 0, {1}) + EndRecord(),
                   kArdoLoaderImageUnusable, 0},
        LoaderCase{"cut-off record", Records(16) + ":1000100000", kArdoLoaderImageUnusable, 0}),
    [](const ::testing::TestParamInfo<LoaderCase>& info) {
      // Test names must be identifiers, so spaces and hyphens become underscores, e.g. "cut-off
      // record" becomes "cut_off_record".
      std::string name = info.param.name;
      for (char& ch : name)
        if (ch == ' ' || ch == '-') ch = '_';
      return name;
    });

}  // namespace
}  // namespace orvik::extflash
