/*
 * Checks the signature text. FormatMisrText writes each of the 16 bytes as two upper-case digits
 * and a blank, first byte first, and ParseMisrText reads that form back, lower-case digits
 * included, and refuses any other layout.
 */
#include "misr_text.h"

#include <gtest/gtest.h>

namespace orvik {
namespace {

TEST(MisrText, FormatsEveryByteWithItsBlank) {
  MisrBytes bytes{};
  bytes[0] = 0x0A;
  bytes[15] = 0xFF;
  const std::string text = FormatMisrText(bytes);
  EXPECT_EQ(text.size(), kMisrTextLength);
  EXPECT_EQ(text, "0A 00 00 00 00 00 00 00 00 00 00 00 00 00 00 FF ");
}

TEST(MisrText, ParsesItsOwnForm) {
  MisrBytes bytes{};
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(17 * i + 3);
  EXPECT_EQ(ParseMisrText(FormatMisrText(bytes)), bytes);
  EXPECT_EQ(ParseMisrText("0a 00 00 00 00 00 00 00 00 00 00 00 00 00 00 ff ")->at(0), 0x0A);
}

TEST(MisrText, RefusesOtherTexts) {
  EXPECT_FALSE(ParseMisrText(""));
  EXPECT_FALSE(ParseMisrText("0A 00 00 00 00 00 00 00 00 00 00 00 00 00 00 FF"));   // no last blank
  EXPECT_FALSE(ParseMisrText("0A 00 00 00 00 00 00 00 00 00 00 00 00 00 00 FG "));  // not hex
  EXPECT_FALSE(ParseMisrText("0A-00 00 00 00 00 00 00 00 00 00 00 00 00 00 FF "));  // separator
}

}  // namespace
}  // namespace orvik
