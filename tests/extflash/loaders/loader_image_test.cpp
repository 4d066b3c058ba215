// The loader images as the build makes them: CR LF Intel-HEX, contiguous from 0, at most 1024
// bytes, and programs that start with the scaler set-up.

#include <gtest/gtest.h>

#include "loader_image.h"

namespace orvik::loadertest {
namespace {

struct BuiltImage {
  const char* path;
};

class BuiltImageTest : public ::testing::TestWithParam<BuiltImage> {};

TEST_P(BuiltImageTest, IsCrLfHexContiguousFromZeroAndFits) {
  const LoaderImage image = ReadLoaderHexFile(GetParam().path);
  ASSERT_EQ(image.error, "");
  EXPECT_GT(image.bytes.size(), 256u);
  EXPECT_LE(image.bytes.size(), 1024u);
  // The program begins with SFR 0xF2 := 0 (mov direct,#data).
  ASSERT_GE(image.bytes.size(), 3u);
  EXPECT_EQ(image.bytes[0], 0x75);
  EXPECT_EQ(image.bytes[1], 0xF2);
  EXPECT_EQ(image.bytes[2], 0x00);
}

INSTANTIATE_TEST_SUITE_P(Variants, BuiltImageTest,
                         ::testing::Values(BuiltImage{ORVIK_LOADER_HEX_C}, BuiltImage{ORVIK_LOADER_HEX_M}));

TEST(LoaderHexReader, RejectsWhatTheBuildMustNotProduce) {
  struct Case {
    const char* text;
    const char* why;
  };
  const Case cases[] = {
      {":0100000075 8A\r\n:00000001FF\r\n", "bad digit"},
      {":0100000075\n:00000001FF\n", "LF only"},
      {":01000000758A\r\n:0100020000FD\r\n:00000001FF\r\n", "gap at 1"},
      {":01000000758B\r\n:00000001FF\r\n", "checksum"},
      {":01000000758A\r\n", "no end record"},
  };
  for (const Case& c : cases) EXPECT_NE(ParseLoaderHex(c.text).error, "") << c.why;
  const LoaderImage good = ParseLoaderHex(":01000000758A\r\n:0100010000FE\r\n:00000001FF\r\n");
  EXPECT_EQ(good.error, "");
  EXPECT_EQ(good.bytes, (std::vector<uint8_t>{0x75, 0x00}));
}

}  // namespace
}  // namespace orvik::loadertest
