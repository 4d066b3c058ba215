// The loader slave at 0x37, level 1 (behavioural): the message protocol and its replies.
#include <gtest/gtest.h>

#include "scaler_bench.h"

namespace orvik::bench::test {
namespace {

using Bytes = std::vector<uint8_t>;

struct LoaderOnBench : ::testing::Test {
  std::unique_ptr<ScalerBench> b;
  // Replaces any earlier bench, so a test can restart with extra settings; the upload must succeed
  // before the loader is addressed.
  void Start(const std::string& extra = "") {
    b = std::make_unique<ScalerBench>("[Chip 0x4B]\nModel=scaler\nLoader=1\n" + extra);
    ASSERT_TRUE(b->Upload({0x00}));
  }
  void SetUp() override { Start(); }
  // The five reply bytes, as these tests read them: 'r', an error counter, an acknowledge flag,
  // the XOR of the block's data and a rewrite counter.
  Bytes BlockReply(uint32_t address, const Bytes& data, char command = 'f') {
    return b->Ask(ScalerBench::Block(address, data, command), 5);
  }
};

TEST_F(LoaderOnBench, AnswersAliveThenTypeThenBlocks) {
  EXPECT_EQ(b->Read(kLoaderSlaveAddress, 1).read, Bytes{'l'});
  // The type message is answered with 'r' and the type echoed back.
  EXPECT_EQ(b->Ask({0x02, 't', 2}, 2), (Bytes{'r', 2}));
  // The first reply reports the state before any programming: the 'c' program's rewrite
  // counter starts at 0x11.
  EXPECT_EQ(BlockReply(0x000100, {1, 2, 3}), (Bytes{'r', 0, 1, 1 ^ 2 ^ 3, 0x11}));
  // Now the counters reflect the first block, which needed no rewrites.
  EXPECT_EQ(BlockReply(0x000200, {4}), (Bytes{'r', 0, 1, 4, 0}));
  // This is Block(0x200, {}): an empty block, whose check byte is 0.
  EXPECT_EQ(b->Ask({0x04, 'f', 0, 2, 0, 0}, 5), (Bytes{'r', 0, 1, 0, 0})) << "end of data";
  EXPECT_EQ(b->Flash(0x100, 4), (Bytes{1, 2, 3, 0xFF}));
  EXPECT_EQ(b->Flash(0x200, 1), Bytes{4});
}

TEST_F(LoaderOnBench, ReadReturnsCountBytesFromTheAddress) {
  const Bytes pattern{0x10, 0x20, 0x30};
  b->bus.Chip(kIsp)->WriteMemory("flash", 0x1FFFE, pattern.data(), pattern.size());
  // Count 31 gets 'r' plus 31 bytes; starting at 0x1FFFE, the read crosses 0x20000 into the third
  // pattern byte and then reads erased 0xFF.
  const Bytes reply = b->Ask(ScalerBench::ReadMessage(0x01FFFE, 31), 32);
  ASSERT_EQ(reply.size(), 32u);
  EXPECT_EQ(Bytes(reply.begin(), reply.begin() + 4), (Bytes{'r', 0x10, 0x20, 0x30}));
  EXPECT_EQ(reply[4], 0xFF);
}

TEST_F(LoaderOnBench, BlockWithWrongCheckIsNotAcknowledgedNorProgrammed) {
  Bytes m = ScalerBench::Block(0x40, {1, 2, 3, 4, 5, 6, 7, 8});
  // With the check's low bit flipped, the reply still carries the true XOR but an acknowledge of
  // 0.
  m.back() ^= 1;
  EXPECT_EQ(b->Ask(m, 5), (Bytes{'r', 0, 0, 1 ^ 2 ^ 3 ^ 4 ^ 5 ^ 6 ^ 7 ^ 8, 0x11}));
  EXPECT_EQ(BlockReply(0x80, {9}), (Bytes{'r', 0, 1, 9, 0}));
  EXPECT_EQ(b->Flash(0x40, 1), Bytes{0xFF});
  EXPECT_EQ(b->Flash(0x80, 1), Bytes{9});
}

TEST_F(LoaderOnBench, RunLengthBlockRepeatsBytesThenTakesPlainOnes) {
  // Run-length data is (count, value) pairs until a count of 0, then plain bytes: three 0xAA, two
  // 0xBB, 0x11, 0x22.
  BlockReply(0x10, {3, 0xAA, 2, 0xBB, 0, 0x11, 0x22}, 'l');
  b->Ask({0x04, 'f', 0, 0, 0x10, 0}, 5);
  EXPECT_EQ(b->Flash(0x10, 8), (Bytes{0xAA, 0xAA, 0xAA, 0xBB, 0xBB, 0x11, 0x22, 0xFF}));
}

TEST_F(LoaderOnBench, ErrorOfABlockShowsInTheNextReply) {
  Start("SlowBytes=0x21:3\n");
  BlockReply(0x20, {0x00, 0x00, 0x00});
  // Two failed read-backs at 0x21: two more programs of four writes each, counted as rewrites.
  EXPECT_EQ(BlockReply(0x30, {0x00}), (Bytes{'r', 0, 1, 0, 8}));
  EXPECT_EQ(b->Flash(0x20, 3), (Bytes{0, 0, 0}));
}

TEST_F(LoaderOnBench, StuckBitGivesTheBlockUpAndReportsTheErrorCounter) {
  // Bit 0x01 at 0x21 is held at 1, so 0x00 never reads back: the loader gives up, and 0x22 stays
  // erased.
  Start("Stuck=flash:0x21:0x01:1\n");
  BlockReply(0x20, {0x00, 0x00, 0x00});
  const Bytes reply = BlockReply(0x30, {0x00});
  ASSERT_EQ(reply.size(), 5u);
  EXPECT_GT(reply[1], 0xF0);
  EXPECT_EQ(b->Flash(0x20, 3), (Bytes{0x00, 0x01, 0xFF})) << "the rest of the block is not programmed";
}

TEST_F(LoaderOnBench, TypeDecidesTheUnlockAddresses) {
  Start("Flash=AM29LV200BT\n");
  b->Ask({0x02, 't', 3}, 2);
  BlockReply(0x5, {0x42});
  EXPECT_EQ(BlockReply(0x6, {0x43}), (Bytes{'r', 0, 1, 0x43, 0}));
  EXPECT_EQ(b->Flash(5, 2), (Bytes{0x42, 0x43}));
  // The same chip with type 1 takes no command: the loader gives up.
  Start("Flash=AM29LV200BT\n");
  b->Ask({0x02, 't', 1}, 2);
  BlockReply(0x5, {0x42});
  // The type-1 unlock addresses are no commands for this chip, so programming fails and the error
  // counter passes 0xF0.
  EXPECT_GT(BlockReply(0x6, {0x43})[1], 0xF0);
}

TEST_F(LoaderOnBench, UnsupportedTypeReportsErrorCounter0x55) {
  b->Ask({0x02, 't', 7}, 2);
  BlockReply(0x5, {0x42});
  // Type 7 is not supported: the error counter reads 0x55 and nothing is programmed.
  EXPECT_EQ(BlockReply(0x6, {0x43})[1], 0x55);
  EXPECT_EQ(b->Flash(5, 1), Bytes{0xFF});
}

TEST_F(LoaderOnBench, UnknownCommandGetsNoReply) {
  EXPECT_TRUE(b->Write(kLoaderSlaveAddress, {0x05, 'x', 0, 0, 0, 0}).Ok());
  EXPECT_EQ(b->Read(kLoaderSlaveAddress, 2).read, (Bytes{0xFF, 0xFF}));
}

TEST_F(LoaderOnBench, MProgramStartsItsRewriteCounterAtZero) {
  Start("Variant=m\n");
  // The 'm' program's rewrite counter starts at 0, against 0x11 for 'c'.
  EXPECT_EQ(BlockReply(0, {7}), (Bytes{'r', 0, 1, 7, 0}));
}

}  // namespace
}  // namespace orvik::bench::test
