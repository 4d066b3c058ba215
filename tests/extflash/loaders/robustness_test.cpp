// Input the loader must survive: a block given up or met with an unsupported addressing type
// does not block the next one; a message whose length does not fit its data is not stored; a
// type message too short to carry a type changes nothing.

#include <gtest/gtest.h>

#include "loader_session.h"

namespace orvik::loadertest {
namespace {

class LoaderRobustnessTest : public ::testing::TestWithParam<ScalerVariant> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(session_.Start(GetParam()));
    ASSERT_EQ(session_.Exchange(TypeMessage(2), 2), (Bytes{'r', 2}));
  }
  void TearDown() override { EXPECT_EQ(session_.Rig().Faults(), 0); }

  LoaderSession session_{{GetParam(), 2, 0}};
};

TEST_P(LoaderRobustnessTest, BlockAfterAGivenUpBlockStartsClean) {
  session_.Flash().Array().ArmStuck(0x05, 0x80, true);
  Bytes first = Pattern(16, 4);
  first[5] = 0x12;  // bit 7 cannot be 0 at address 5
  EXPECT_EQ(session_.Block(BlockMessage(0x00, first)).errors, 0);
  const Bytes second = Pattern(40, 5);
  const BlockReply r2 = session_.Block(BlockMessage(0x100, second));
  EXPECT_EQ(r2.errors, 0xF1);  // the first block was given up at its byte 5
  EXPECT_EQ(r2.ack, 1);
  const BlockReply end = session_.Block(EndOfDataMessage(0x100));
  EXPECT_EQ(end.errors, 0);  // the second block was programmed in full
  EXPECT_EQ(session_.FlashBytes(0x100, second.size()), second);
  EXPECT_EQ(session_.FlashBytes(0, 5), Bytes(first.begin(), first.begin() + 5));
  EXPECT_EQ(session_.FlashBytes(6, 10), Bytes(10, 0xFF));
}

TEST_P(LoaderRobustnessTest, UnsupportedTypeIsReportedAndTheNextBlockIsNotStuck) {
  EXPECT_EQ(session_.Exchange(TypeMessage(4), 2), (Bytes{'r', 4}));
  EXPECT_EQ(session_.Block(BlockMessage(0x00, Pattern(20, 6))).errors, 0);
  EXPECT_EQ(session_.Block(EndOfDataMessage(0x00)).errors, 0x55);
  EXPECT_TRUE(session_.Flash().Writes().empty());
  EXPECT_EQ(session_.Exchange(TypeMessage(2), 2), (Bytes{'r', 2}));
  const Bytes data = Pattern(20, 7);
  EXPECT_EQ(session_.Block(BlockMessage(0x80, data)).errors, 0x55);  // still the old report
  EXPECT_EQ(session_.Block(EndOfDataMessage(0x80)).errors, 0);
  EXPECT_EQ(session_.FlashBytes(0x80, data.size()), data);
}

TEST_P(LoaderRobustnessTest, MessageShorterThanItsHeaderIsRefused) {
  for (uint8_t length : {0, 1, 3}) {
    const Bytes m{length, 'f', 0x00, 0x00, 0x10, 0x00};  // a header, and a check byte of no data
    const BlockReply r = session_.Block(m);
    EXPECT_EQ(r.tag, 'r') << int(length);
    EXPECT_EQ(r.ack, 0) << int(length);
  }
  EXPECT_TRUE(session_.Flash().Writes().empty());
  const Bytes data = Pattern(30, 8);
  EXPECT_EQ(session_.Block(BlockMessage(0x200, data)).ack, 1);
  session_.Block(EndOfDataMessage(0x200));
  EXPECT_EQ(session_.FlashBytes(0x200, data.size()), data);
}

TEST_P(LoaderRobustnessTest, DataBeyondTheAnnouncedLengthDoesNotReachTheOtherBuffer) {
  const Bytes a = Pattern(200, 9), b = Pattern(240, 10);
  EXPECT_EQ(session_.Block(BlockMessage(0x0000, a)).ack, 1);  // into buffer A
  EXPECT_EQ(session_.Block(BlockMessage(0x1000, b)).ack, 1);  // into buffer B, programmed next
  // Into buffer A again: the length says 4 data bytes, 300 follow.
  Bytes overlong = BlockMessage(0x2000, Pattern(300, 11));
  overlong[0] = 8;
  const BlockReply r = session_.Block(overlong);
  EXPECT_EQ(r.ack, 0);
  const BlockReply end = session_.Block(EndOfDataMessage(0x1000));
  EXPECT_EQ(end.errors, 0);
  EXPECT_EQ(session_.FlashBytes(0x0000, a.size()), a);
  EXPECT_EQ(session_.FlashBytes(0x1000, b.size()), b);
  EXPECT_EQ(session_.FlashBytes(0x2000, 16), Bytes(16, 0xFF));
  for (size_t i = 0; i < b.size(); ++i) ASSERT_EQ(session_.Rig().Xdata(0x00FF + i), b[i]) << i;
  // Internal state past the buffers is intact: the next block still works.
  const Bytes c = Pattern(50, 12);
  EXPECT_EQ(session_.Block(BlockMessage(0x3000, c)).ack, 1);
  session_.Block(EndOfDataMessage(0x3000));
  EXPECT_EQ(session_.FlashBytes(0x3000, c.size()), c);
}

TEST_P(LoaderRobustnessTest, TypeMessageWithoutItsTypeByteChangesNothing) {
  EXPECT_EQ(session_.Exchange({0x01, 't'}, 2), (Bytes{'r', 2}));
  EXPECT_EQ(session_.Exchange({0x02, 't'}, 2), (Bytes{'r', 2}));
  EXPECT_EQ(session_.Exchange({0x01, 't', 0x03}, 2), (Bytes{'r', 2}));
  session_.Block(BlockMessage(0x10, {0xA5}));
  session_.Block(EndOfDataMessage(0x10));
  EXPECT_EQ(session_.FlashBytes(0x10, 1), Bytes{0xA5});
  ASSERT_FALSE(session_.Flash().Writes().empty());
  EXPECT_EQ(session_.Flash().Writes().front(), (FlashBusWrite{0x5555, 0xAA}));
}

INSTANTIATE_TEST_SUITE_P(Variants, LoaderRobustnessTest,
                         ::testing::Values(ScalerVariant::kC, ScalerVariant::kM),
                         [](const auto& info) { return info.param == ScalerVariant::kC ? "C" : "M"; });

}  // namespace
}  // namespace orvik::loadertest
