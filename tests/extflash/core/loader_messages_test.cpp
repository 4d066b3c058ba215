/*
 * Tests the byte layout of loader messages and BlockLength, which decides how many image bytes
 * from a start address go into one block message. A block holds at most 244 bytes, never goes past
 * image.highest, and ends before a run of ten erased 0xFF bytes, while shorter runs are sent.
 * ImageWith fills bytes with values below 0x80, so no byte is 0xFF unless a test sets it.
 */
#include "loader_messages.h"

#include <gtest/gtest.h>

namespace orvik::extflash {
namespace {

HexImage ImageWith(std::uint32_t highest, std::uint32_t dataFrom, std::uint32_t dataTo) {
  HexImage image;
  for (std::uint32_t a = dataFrom; a <= dataTo; ++a) image.bytes[a] = static_cast<std::uint8_t>(a & 0x7F);
  image.highest = highest;
  return image;
}

TEST(LoaderMessages, Bytes) {
  EXPECT_EQ(FlashTypeMessage(3), (LoaderMessage{0x02, 't', 3}));
  const std::uint8_t data[] = {0x01, 0x02, 0x04};
  // Layout: a count of the bytes after the first, 'f', a three-byte address (high byte first), the
  // data, and the XOR of the data (1 ^ 2 ^ 4 = 7).
  EXPECT_EQ(BlockMessage(0x012345, data, 3), (LoaderMessage{7, 'f', 0x01, 0x23, 0x45, 1, 2, 4, 7}));
  EXPECT_EQ(EndOfDataMessage(0x03FF00), (LoaderMessage{0x04, 'f', 0x03, 0xFF, 0x00, 0x00}));
  EXPECT_EQ(ReadMessage(0x000102, 31), (LoaderMessage{0x05, 'r', 0x00, 0x01, 0x02, 31}));
  std::vector<std::uint8_t> full(244, 0x5A);
  const LoaderMessage block = BlockMessage(0, full.data(), full.size());
  EXPECT_EQ(block.size(), 250u);
  // The first byte is size - 2: 250 - 2 = 248.
  EXPECT_EQ(block[0], 248);
  EXPECT_EQ(block.back(), 0);  // 244 equal bytes XOR to 0
}

TEST(BlockCutting, AtMost244BytesAndTheRestFromThere) {
  const HexImage image = ImageWith(299, 0, 299);
  EXPECT_EQ(BlockLength(image, 0), 244u);
  EXPECT_EQ(BlockLength(image, 244), 56u);
}

TEST(BlockCutting, NineErasedBytesAreSentTenEndTheBlock) {
  HexImage image = ImageWith(99, 0, 99);
  for (std::uint32_t a = 20; a < 29; ++a) image.bytes[a] = 0xFF;  // nine
  EXPECT_EQ(BlockLength(image, 0), 100u);
  image.bytes[29] = 0xFF;  // ten
  EXPECT_EQ(BlockLength(image, 0), 20u);
  // A ten-byte run starts at 20, so a block there has length 0.
  EXPECT_EQ(BlockLength(image, 20), 0u);
  EXPECT_EQ(BlockLength(image, 21), 79u);  // a block may begin with nine 0xFF bytes
}

TEST(BlockCutting, PositionsBeyondTheImageCountAsErased) {
  HexImage image = ImageWith(0x3FFFF, 0x3FF00, 0x3FFFF);
  image.bytes[0x3FFFF] = 0xFF;
  EXPECT_EQ(BlockLength(image, 0x3FFF0), 15u);  // the last byte starts a run of ten that leaves the image
  image.bytes[0x3FFFF] = 0x01;
  EXPECT_EQ(BlockLength(image, 0x3FFF0), 16u);
}

TEST(BlockCutting, EndsAtTheHighestAddress) {
  const HexImage image = ImageWith(10, 0, 200);
  // Data runs to 200, but highest 10 cuts the block to 11 bytes, and a start past highest gives 0.
  EXPECT_EQ(BlockLength(image, 0), 11u);
  EXPECT_EQ(BlockLength(image, 10), 1u);
  EXPECT_EQ(BlockLength(image, 11), 0u);
}

}  // namespace
}  // namespace orvik::extflash
