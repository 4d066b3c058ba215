/*
 * Checks the MISR comparison, the spaced hex text it logs, the CRC file name derived from a HEX
 * path, and the section keys of that file. The log lines show that CompareMisrs takes the
 * reference as its first argument and the calculated MISR as its second. Equal bytes return 0, a
 * single differing byte returns kMisrsNotEqual, and any length mismatch returns
 * kMisrLengthDiffers. That includes an empty calculated MISR.
 */
#include "misr_compare.h"

#include <gtest/gtest.h>

#include "crc_file_name.h"
#include "flash_error_number.h"
#include "log_capture.h"

namespace orvik::flash {
namespace {

using testing::LogCapture;

TEST(CompareMisrs, EqualDifferentAndShort) {
  LogCapture log;
  std::vector<uint8_t> a(16, 0x11), b(16, 0x11);
  EXPECT_EQ(CompareMisrs(a, b), 0);
  // The equal case logs the bytes only once, as the first argument's text.
  EXPECT_TRUE(log.Has("The Calculated MISR is equal to the MCM MISR: " + SpacedHex(a)));
  // Changing only the last of the 16 bytes is enough to make them unequal.
  b[15] = 0x12;
  EXPECT_EQ(CompareMisrs(a, b), flash_error::kMisrsNotEqual);
  EXPECT_TRUE(
      log.Has("The Calculated MISR " + SpacedHex(b) + " is not equal to the MCM MISR " + SpacedHex(a)));
  // A 15-byte reference logs the same not-equal sentence, but the returned code reports the length
  // instead.
  const std::vector<uint8_t> shortMisr(15, 0x11);
  EXPECT_EQ(CompareMisrs(shortMisr, b), flash_error::kMisrLengthDiffers);
  EXPECT_TRUE(log.Has("The Calculated MISR " + SpacedHex(b) + " is not equal to the MCM MISR " +
                      SpacedHex(shortMisr)));
  EXPECT_EQ(CompareMisrs(a, {}), flash_error::kMisrLengthDiffers);
}

TEST(SpacedHex, TwoDigitsAndABlankPerByte) {
  EXPECT_EQ(SpacedHex({0x0A, 0xFF}), "0A FF ");
  EXPECT_EQ(SpacedHex({}), "");
  // A 16-byte MISR always becomes 16 × 3 = 48 characters, because every byte gets a trailing
  // blank.
  EXPECT_EQ(SpacedHex(std::vector<uint8_t>(16, 0)).size(), 48u);
}

struct NameCase {
  const char* hex;
  const char* crc;
};

class CrcNames : public ::testing::TestWithParam<NameCase> {};

TEST_P(CrcNames, OnlyPathsEndingInDotHexHaveACrcFile) {
  EXPECT_EQ(CrcFileNameOfHexPath(GetParam().hex), GetParam().crc);
}

// Only a final lower-case ".hex" after a non-empty file stem is replaced. An earlier ".hex" in a
// directory stays as it is, and a bare ".hex" or an upper-case ending gives an empty name.
INSTANTIATE_TEST_SUITE_P(Table, CrcNames,
                         ::testing::Values(NameCase{"C:\\work\\fw.hex", "C:\\work\\fw.crc"},
                                           NameCase{"C:\\a.hex\\fw.hex", "C:\\a.hex\\fw.crc"},
                                           NameCase{"C:\\work\\fw.HEX", ""}, NameCase{"C:\\work\\fw.Hex", ""},
                                           NameCase{"C:\\work\\fw.hex.bak", ""}, NameCase{"C:\\work\\fw", ""},
                                           NameCase{"C:\\work\\.hex", ""}, NameCase{"fw.hex", "fw.crc"},
                                           NameCase{"", ""}, NameCase{".hex", ""}));

TEST(CrcSectionKey, OneKeyPerSection) {
  EXPECT_STREQ(CrcSectionKey(0), "Program Section");
  EXPECT_STREQ(CrcSectionKey(1), "PK26 Section");
  EXPECT_STREQ(CrcSectionKey(2), "Character Section");
  EXPECT_STREQ(CrcSectionKey(3), "Test Section");
  // Only indices 0 to 3 have a key. Anything outside that range, negatives included, gives
  // nullptr.
  EXPECT_EQ(CrcSectionKey(4), nullptr);
  EXPECT_EQ(CrcSectionKey(-1), nullptr);
}

}  // namespace
}  // namespace orvik::flash
