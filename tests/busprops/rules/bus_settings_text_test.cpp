/*
 * Tests the text rules of the bus settings dialog. The key filters of the bitrate and slave
 * address boxes are checked for every byte value. The conversions between stored values and box
 * text are checked in both directions: the bitrate is shown in kilobits, and the slave address is
 * shown in hex scaled by the addressing factor.
 */
#include "rules/bus_settings_text.h"

#include <gtest/gtest.h>

namespace orvik::busprops {
namespace {

TEST(KeyFilters, BitrateTakesDigitsAndControlCharacters) {
  for (int c = 0; c < 256; ++c) {
    // Characters below 32 pass so that control keys such as backspace reach the box. Bytes 128 to
    // 255 are expected to be rejected.
    const bool expected = c < 32 || (c >= '0' && c <= '9');
    EXPECT_EQ(BitrateKeyPasses(c), expected) << c;
  }
}

TEST(KeyFilters, SlaveAddressTakesHexDigitsOfBothCasesAndControlCharacters) {
  for (int c = 0; c < 256; ++c) {
    const bool expected =
        c < 32 || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
    EXPECT_EQ(SlaveAddressKeyPasses(c), expected) << c;
  }
}

TEST(BitrateText, ShowsKilobitsByIntegerDivision) {
  EXPECT_EQ(BitrateText(100000), "100");
  EXPECT_EQ(BitrateText(12500), "12");
  // Integer division drops the remainder: 999 / 1000 gives 0, not 1.
  EXPECT_EQ(BitrateText(999), "0");
  EXPECT_EQ(BitrateText(0), "0");
}

// The text is read as kilobits, and bits = kilobits × 1000 is rounded half to even. For example,
// "1.0005" gives 1000.5, which rounds to 1000, and "1.0015" gives 1001.5, which rounds to 1002.
// Anything past the exact half rounds up. "4294967.295" is the largest value that fits 32 bits, so
// more gives nullopt.
TEST(BitrateText, ReadsKilobitsAsBitsRoundedHalfToEven) {
  struct Case {
    const char* text;
    std::optional<std::uint32_t> bits;
  };
  const Case cases[] = {
      {"12", 12000u},
      {"100", 100000u},
      {" 400 ", 400000u},
      {"0", 0u},
      {"12.5", 12500u},
      {".5", 500u},
      {"1.0005", 1000u},
      {"1.0015", 1002u},
      {"1.00050001", 1001u},
      {"1.0004999", 1000u},
      {"4294967", 4294967000u},
      {"4294967.295", 4294967295u},
      {"4294967.2955", std::nullopt},
      {"4294968", std::nullopt},
      {"", std::nullopt},
      {"  ", std::nullopt},
      {"12a", std::nullopt},
      {"-1", std::nullopt},
      {"1.2.3", std::nullopt},
      {".", std::nullopt},
      {"1 2", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(BitrateFromText(c.text), c.bits) << '"' << c.text << '"';
}

TEST(SlaveAddressText, ShowsTheAddressTimesTheFactorInUpperCaseHex) {
  // 0x50 × 2 = 0xA0. With the seven-bit factor the address is shown unchanged, and no leading
  // zeros are added.
  EXPECT_EQ(SlaveAddressText(0x50, kEightBitFactor), "A0");
  EXPECT_EQ(SlaveAddressText(0x50, kSevenBitFactor), "50");
  EXPECT_EQ(SlaveAddressText(0x0A, kSevenBitFactor), "A");
  EXPECT_EQ(SlaveAddressText(0, kEightBitFactor), "0");
}

// Empty or blank text gives the default passed in, here 0x41. The hex value is divided by the
// factor with integer division, so "A1" / 2 gives 0x50. Hex above FFFF fails before any division,
// while "FFFF" / 2 gives 0x7FFF. Signs, inner spaces and an "&H" prefix all fail.
TEST(SlaveAddressText, ReadsHexDividedByTheFactor) {
  struct Case {
    const char* text;
    int factor;
    std::optional<std::uint16_t> address;
  };
  const Case cases[] = {
      {"A1", kEightBitFactor, 0x50},
      {"A0", kEightBitFactor, 0x50},
      {"a1", kSevenBitFactor, 0xA1},
      {" 29 ", kSevenBitFactor, 0x29},
      {"", kSevenBitFactor, 0x41},
      {"  ", kEightBitFactor, 0x41},
      {"FFFF", kSevenBitFactor, 0xFFFF},
      {"FFFF", kEightBitFactor, 0x7FFF},
      {"10000", kSevenBitFactor, std::nullopt},
      {"G1", kSevenBitFactor, std::nullopt},
      {"1 2", kSevenBitFactor, std::nullopt},
      {"-1", kSevenBitFactor, std::nullopt},
      {"&H10", kSevenBitFactor, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SlaveAddressFromText(c.text, c.factor, 0x41), c.address) << '"' << c.text << '"';
  }
}

}  // namespace
}  // namespace orvik::busprops
