/*
 * Tests that ParseIspKey accepts blank text, which gives kDefaultScalerIspKey, or exactly four
 * whitespace-separated numbers of at most 255, written in decimal or with a 0x or 0X prefix, and
 * refuses every other text without touching the key it was given.
 */
#include "isp_key.h"

#include <gtest/gtest.h>

namespace orvik::extflash {
namespace {

TEST(IspKeySetting, ReadsFourNumbers) {
  const struct {
    const char* text;
    IspKey key;
  } cases[] = {
      {"", kDefaultScalerIspKey},
      {"   ", kDefaultScalerIspKey},
      {"0x51 0x5A 0x49 0x53", {0x51, 0x5A, 0x49, 0x53}},
      {"1 2 3 4", {1, 2, 3, 4}},
      {" 0x01\t2  255 0Xff ", {1, 2, 255, 255}},
      {"0 0 0 0", {0, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    // The key starts as 9s, so the comparison fails for any text that returns true without writing
    // the key, blank text included.
    IspKey key{9, 9, 9, 9};
    EXPECT_TRUE(ParseIspKey(c.text, key)) << c.text;
    EXPECT_EQ(key, c.key) << c.text;
  }
}

TEST(IspKeySetting, RefusesAnythingElseAndKeepsTheKey) {
  for (const char* text : {"1 2 3", "1 2 3 4 5", "256 1 2 3", "0x100 1 2 3", "0x 1 2 3", "a b c d",
                           "0x1G 1 2 3", "1,2,3,4", "-1 2 3 4", "1 2 3 4;", "12345678901 1 2 3"}) {
    // The 9s must survive every refused text: a failed parse writes nothing, not even a partial
    // key.
    IspKey key{9, 9, 9, 9};
    EXPECT_FALSE(ParseIspKey(text, key)) << text;
    EXPECT_EQ(key, (IspKey{9, 9, 9, 9})) << text;
  }
}

}  // namespace
}  // namespace orvik::extflash
