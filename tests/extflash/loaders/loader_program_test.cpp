// The loader programs on the scaler stand-in: start-up, the message protocol, programming with
// each flash addressing type, reading, run-length blocks.

#include <gtest/gtest.h>

#include "loader_session.h"

namespace orvik::loadertest {
namespace {

constexpr FlashBusWrite kUnlock[3][3] = {
    {{0x0555, 0xAA}, {0x02AA, 0x55}, {0x0555, 0xA0}},
    {{0x5555, 0xAA}, {0x2AAA, 0x55}, {0x5555, 0xA0}},
    {{0x0AAA, 0xAA}, {0x0555, 0x55}, {0x0AAA, 0xA0}},
};

class LoaderProgramTest : public ::testing::TestWithParam<LoaderSetup> {
 protected:
  void SetUp() override { ASSERT_TRUE(session_.Start(GetParam().variant)); }
  void TearDown() override { EXPECT_EQ(session_.Rig().Faults(), 0); }
  uint8_t Type() const { return static_cast<uint8_t>(GetParam().flashType); }
  bool IsC() const { return GetParam().variant == ScalerVariant::kC; }

  LoaderSession session_{GetParam()};
};

TEST_P(LoaderProgramTest, StartUpSetsTheScalerAndAnswersAlive) {
  ScalerRig& rig = session_.Rig();
  EXPECT_EQ(rig.Read(1), Bytes{'l'});
  EXPECT_EQ(rig.Read(1), Bytes{'l'});  // the reply stays until the next one
  EXPECT_EQ(rig.Sfr(0xF2), 0x00);
  EXPECT_EQ(rig.Sfr(0xCA), 0x67);
  EXPECT_EQ(rig.Sfr(0xC9), 0x45);
  EXPECT_EQ(rig.SlaveRegister(0), 1);
  EXPECT_EQ(rig.SlaveRegister(3), 0x1B);
  std::map<uint16_t, uint8_t> expected{{0x8018, 0x11}};
  if (IsC()) {
    expected[0x80F9] = 0xF9 & 0xCF;  // read through the indirect port (0xF9 at reset), AND 0xCF
    expected[0x80FA] = 1;
    expected[0x80FB] = 1;
  } else {
    expected[0x80F9] = 0xC9;
  }
  EXPECT_EQ(rig.ScalerWrites(), expected);
  for (uint16_t a = 0; a < 0x1000; a += 0x3FF) EXPECT_EQ(rig.Xdata(a), 0) << a;
}

TEST_P(LoaderProgramTest, ProgramsEveryByteWithTheUnlockWritesOfItsTypeAndReadsItBack) {
  const Bytes data = Pattern(600, Type());
  const uint32_t base = 0x2FF00;  // crosses the 64 KB line: address bits 16 and 17 on port 1
  const auto replies = session_.Program(Type(), base, data);
  ASSERT_EQ(replies.size(), 4u);
  unsigned rewrites = 0;
  for (size_t i = 0; i < replies.size(); ++i) {
    EXPECT_EQ(replies[i].tag, 'r') << i;
    EXPECT_EQ(replies[i].errors, 0) << i;
    EXPECT_EQ(replies[i].ack, 1) << i;
    if (i > 0) rewrites += replies[i].rewrites;
  }
  EXPECT_EQ(replies[0].rewrites, IsC() ? 0x11 : 0x00);  // the rewrite counter's start value
  EXPECT_EQ(replies[1].check, [&] {
    uint8_t x = 0;
    for (size_t i = 244; i < 488; ++i) x ^= data[i];
    return x;
  }());
  EXPECT_EQ(session_.FlashBytes(base, data.size()), data);
  const auto& log = session_.Flash().Writes();
  ASSERT_GE(log.size(), 4u);
  const FlashBusWrite first[4] = {
      kUnlock[Type() - 1][0], kUnlock[Type() - 1][1], kUnlock[Type() - 1][2], {base, data[0]}};
  EXPECT_TRUE(std::equal(first, first + 4, log.begin()));
  if (GetParam().busyReads == 0) {
    EXPECT_EQ(session_.Flash().Programmed(), data.size());
    EXPECT_EQ(log.size(), 4 * data.size());
    EXPECT_EQ(rewrites, 0u);
  } else {
    EXPECT_GT(rewrites, 0u);  // bytes still busy were written again
  }

  for (uint32_t at = base; at < base + 93; at += 31) {
    const Bytes reply = session_.Exchange(ReadMessage(at, 31), 32);
    ASSERT_EQ(reply.size(), 32u);
    EXPECT_EQ(reply[0], 'r');
    EXPECT_EQ(Bytes(reply.begin() + 1, reply.end()), session_.FlashBytes(at, 31)) << at;
    EXPECT_EQ(session_.Rig().ReplyLength(), 32);
  }
}

TEST_P(LoaderProgramTest, ReplyToABlockReportsTheBlockBeforeIt) {
  session_.Exchange(TypeMessage(Type()), 2);
  // Bit 0 of address 0x10 keeps 1: the first block cannot be programmed.
  session_.Flash().Array().ArmStuck(0x10, 0x01, true);
  Bytes first = Pattern(32, 1);
  first[0x10] = 0x40;
  const BlockReply r1 = session_.Block(BlockMessage(0x00, first));
  EXPECT_EQ(r1.errors, 0);  // nothing programmed yet
  EXPECT_EQ(r1.ack, 1);
  const BlockReply r2 = session_.Block(BlockMessage(0x100, Pattern(32, 2)));
  EXPECT_GT(r2.errors, 0xF0);  // the first block was given up
  EXPECT_EQ(r2.ack, 1);
  EXPECT_EQ(session_.FlashBytes(0, 0x10), Bytes(first.begin(), first.begin() + 0x10));
  EXPECT_EQ(session_.FlashBytes(0x11, 8), Bytes(8, 0xFF));  // the rest of the block is not programmed
}

TEST_P(LoaderProgramTest, WrongCheckByteIsRefusedAndNothingProgrammed) {
  session_.Exchange(TypeMessage(Type()), 2);
  const BlockReply r = session_.Block(BlockMessage(0x40, Pattern(8, 3), 'f', 0x01));
  EXPECT_EQ(r.tag, 'r');
  EXPECT_EQ(r.ack, 0);
  const BlockReply end = session_.Block(EndOfDataMessage(0x40));
  EXPECT_EQ(end.errors, 0);
  EXPECT_EQ(end.ack, 1);
  EXPECT_TRUE(session_.Flash().Writes().empty());
  EXPECT_EQ(session_.FlashBytes(0x40, 8), Bytes(8, 0xFF));
  // The same block sent again is taken.
  EXPECT_EQ(session_.Block(BlockMessage(0x40, Pattern(8, 3))).ack, 1);
  session_.Block(EndOfDataMessage(0x40));
  EXPECT_EQ(session_.FlashBytes(0x40, 8), Pattern(8, 3));
}

TEST_P(LoaderProgramTest, BlockWhoseByteCountDiffersFromItsLengthIsRefused) {
  session_.Exchange(TypeMessage(Type()), 2);
  // The length announces 4 data bytes; 5 follow, the fifth being the XOR of the first four,
  // so only the received count gives the fault away.
  Bytes m = BlockMessage(0x80, {0x01, 0x02, 0x04, 0x08});
  m.push_back(0x0F);
  EXPECT_EQ(m[9], 0x0F);
  const BlockReply r = session_.Block(m);
  EXPECT_EQ(r.check, 0x0F);
  EXPECT_EQ(r.ack, 0);
  session_.Block(EndOfDataMessage(0x80));
  EXPECT_TRUE(session_.Flash().Writes().empty());
}

TEST_P(LoaderProgramTest, TypeMessageIsAnsweredWithTheType) {
  EXPECT_EQ(session_.Exchange(TypeMessage(Type()), 2), (Bytes{'r', Type()}));
  EXPECT_EQ(session_.Rig().ReplyLength(), 2);
}

TEST_P(LoaderProgramTest, RunLengthBlockRepeatsBytesThenTakesPlainBytes) {
  session_.Exchange(TypeMessage(Type()), 2);
  const Bytes runs{3, 0x11, 2, 0x22, 1, 0x00, 0, 0x33, 0x44};
  EXPECT_EQ(session_.Block(BlockMessage(0x1FFFE, runs, 'l')).ack, 1);  // crosses 0x20000
  const BlockReply end = session_.Block(EndOfDataMessage(0x1FFFE));
  EXPECT_EQ(end.errors, 0);
  EXPECT_EQ(session_.FlashBytes(0x1FFFE, 9), (Bytes{0x11, 0x11, 0x11, 0x22, 0x22, 0x00, 0x33, 0x44, 0xFF}));
  // A plain block after it is plain again.
  session_.Block(BlockMessage(0x300, {3, 0x11}));
  session_.Block(EndOfDataMessage(0x300));
  EXPECT_EQ(session_.FlashBytes(0x300, 3), (Bytes{3, 0x11, 0xFF}));
}

TEST_P(LoaderProgramTest, UnknownCommandGetsNoReply) {
  session_.Rig().Send({0x05, 'x', 0, 0, 0, 1});
  EXPECT_EQ(session_.Rig().ReplyLength(), 0);
  EXPECT_EQ(session_.Rig().Read(1), Bytes{0xFF});
  EXPECT_EQ(session_.Exchange(TypeMessage(Type()), 2), (Bytes{'r', Type()}));
}

std::vector<LoaderSetup> AllSetups() {
  std::vector<LoaderSetup> s;
  for (auto v : {ScalerVariant::kC, ScalerVariant::kM}) {
    for (int t = 1; t <= 3; ++t) s.push_back({v, t, 0});
    s.push_back({v, 2, 3});        // flash still busy for three reads after each byte
    s.push_back({v, 1, 0, true});  // messages seen whole, not chunk by chunk
  }
  return s;
}

INSTANTIATE_TEST_SUITE_P(Flashes, LoaderProgramTest, ::testing::ValuesIn(AllSetups()),
                         [](const auto& info) { return info.param.Name(); });

// The edge case of the unlock addresses, read off the flash pins.
TEST(LoaderTypeThree, UnlockWritesGoTo0AAAAnd0555) {
  for (auto v : {ScalerVariant::kC, ScalerVariant::kM}) {
    LoaderSession s({v, 3, 0});
    ASSERT_TRUE(s.Start(v));
    EXPECT_EQ(s.Exchange(TypeMessage(3), 2), (Bytes{'r', 3}));
    s.Block(BlockMessage(0x1234, {0x5A}));
    s.Block(EndOfDataMessage(0x1234));
    EXPECT_EQ(s.Flash().Writes(),
              (std::vector<FlashBusWrite>{{0x0AAA, 0xAA}, {0x0555, 0x55}, {0x0AAA, 0xA0}, {0x1234, 0x5A}}));
    EXPECT_EQ(s.FlashBytes(0x1234, 1), Bytes{0x5A});
  }
}

}  // namespace
}  // namespace orvik::loadertest
