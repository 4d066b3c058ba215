/*
 * Checks the 128-bit register one step at a time. It covers the taps found for width 128, a zero
 * start, where the bits of a fed line land, the order of bytes in Bytes(), the shift of the state
 * towards bit 0, and the feedback of tap bits into bit 127. Each test starts from a fresh register
 * and feeds lines with one or two bits set.
 */
#include "misr_register.h"

#include <gtest/gtest.h>

namespace orvik::misr {
namespace {

MisrRegister NewRegister() {
  return MisrRegister(*FindMisrTaps(128));
}

MisrLine LineWithBit(int bit) {
  MisrLine line{};
  // Bit b sits in byte b / 8 at bit b % 8, so bit 100 gives byte 12 with the value 0x10.
  line[bit / 8] = static_cast<std::uint8_t>(1u << (bit % 8));
  return line;
}

TEST(MisrTaps, OnlyWidth128IsKnown) {
  const MisrTaps* taps = FindMisrTaps(128);
  ASSERT_NE(taps, nullptr);
  EXPECT_EQ(taps->positions, (std::array<std::int32_t, 4>{0, 2, 27, 29}));
  EXPECT_EQ(FindMisrTaps(127), nullptr);
  EXPECT_EQ(FindMisrTaps(64), nullptr);
  EXPECT_EQ(FindMisrTaps(0), nullptr);
}

TEST(MisrRegister, StartsAtZero) {
  EXPECT_EQ(NewRegister().Bytes(), MisrBytes{});
}

TEST(MisrRegister, LineBitsLandAtTheirPositions) {
  for (int bit : {0, 7, 8, 63, 64, 100, 127}) {
    MisrRegister misr = NewRegister();
    misr.Step(LineWithBit(bit));
    for (int i = 0; i < 128; ++i)
      EXPECT_EQ(misr.Bit(i), i == bit) << "line bit " << bit << ", state bit " << i;
  }
}

TEST(MisrRegister, BytesAreInTextOrder) {
  MisrRegister misr = NewRegister();
  MisrLine line{};
  line[0] = 0x01;   // bits 0..7 -> last byte of the text
  line[15] = 0x80;  // bits 120..127 -> first byte
  misr.Step(line);
  MisrBytes expected{};
  expected[0] = 0x80;
  expected[15] = 0x01;
  EXPECT_EQ(misr.Bytes(), expected);
}

TEST(MisrRegister, StateShiftsTowardsBitZero) {
  MisrRegister misr = NewRegister();
  misr.Step(LineWithBit(100));
  // A zero line shifts the state down by one, so the bit at 100 ends up at 99.
  misr.Step(MisrLine{});
  for (int i = 0; i < 128; ++i) EXPECT_EQ(misr.Bit(i), i == 99) << i;
}

// Each tap feeds the top bit: a state bit at a tap position reappears at bit 127.
TEST(MisrRegister, TapsFeedTheTopBit) {
  for (int tap : {0, 2, 27, 29}) {
    MisrRegister misr = NewRegister();
    misr.Step(LineWithBit(tap));
    // The first step puts the bit at the tap, and the zero second step moves it to tap - 1 while
    // XORing it into bit 127.
    misr.Step(MisrLine{});
    EXPECT_TRUE(misr.Bit(127)) << "tap " << tap;
    if (tap > 0) {
      EXPECT_TRUE(misr.Bit(tap - 1)) << "tap " << tap;
    }
  }
  for (int noTap : {1, 3, 26, 28, 30, 64, 127}) {
    MisrRegister misr = NewRegister();
    misr.Step(LineWithBit(noTap));
    misr.Step(MisrLine{});
    EXPECT_FALSE(misr.Bit(127)) << "bit " << noTap;
  }
}

TEST(MisrRegister, TwoTapsCancel) {
  MisrRegister misr = NewRegister();
  MisrLine line = LineWithBit(27);
  // With bits 27 and 29 both set, their XOR into bit 127 is zero, while each bit still shifts down
  // by one.
  line[29 / 8] |= 1u << (29 % 8);
  misr.Step(line);
  misr.Step(MisrLine{});
  EXPECT_FALSE(misr.Bit(127));
  EXPECT_TRUE(misr.Bit(26));
  EXPECT_TRUE(misr.Bit(28));
}

}  // namespace
}  // namespace orvik::misr
