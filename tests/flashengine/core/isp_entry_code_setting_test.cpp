/*
 * ParseEntryCode accepts a byte as decimal or with a 0x/0X prefix, ignoring surrounding spaces. On
 * refusal it returns false and leaves the output untouched.
 */
#include "isp_entry_code_setting.h"

#include <gtest/gtest.h>

using orvik::flash::ParseEntryCode;

TEST(IspEntryCodeSetting, DecimalAndHexadecimal) {
  struct Case {
    const char* text;
    int code;
  } cases[] = {{"165", 0xA5}, {"0xA5", 0xA5}, {"0xa5", 0xA5}, {" 0XC3 ", 0xC3},
               {"0", 0},      {"255", 255},   {"0x00", 0}};
  for (const Case& c : cases) {
    // Starting at 1 proves that a parsed 0 was actually written.
    std::uint8_t code = 1;
    ASSERT_TRUE(ParseEntryCode(c.text, &code)) << c.text;
    EXPECT_EQ(code, c.code) << c.text;
  }
}

TEST(IspEntryCodeSetting, RefusesWhatIsNoByte) {
  for (const char* text : {"", "  ", "256", "0x100", "-1", "A5", "0x", "12a", "0xG1", "1 2"}) {
    // The sentinel 7 shows that a refusal does not touch the output.
    std::uint8_t code = 7;
    EXPECT_FALSE(ParseEntryCode(text, &code)) << text;
    EXPECT_EQ(code, 7) << text;
  }
}
