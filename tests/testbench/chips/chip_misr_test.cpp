/*
 * Checks the chip model's bit-packed signature register by clocking 16-byte lines into it and
 * comparing the 16 result bytes with hand-worked values and with the text-based TextMisr on random
 * data. MisrOf is the shared driver for every test: it builds a fresh register, clocks each whole
 * line in order and returns the bytes.
 */
#include "chip_misr.h"

#include <gtest/gtest.h>

#include <random>

#include "text_misr.h"

namespace orvik::bench::test {
namespace {

std::array<uint8_t, 16> MisrOf(const std::vector<uint8_t>& lines) {
  ChipMisr m;
  // The i + 16 <= size bound drops any tail shorter than a line, as TextMisr's loop does, so both
  // sides see the same lines.
  for (size_t i = 0; i + 16 <= lines.size(); i += 16) {
    m.Clock(lines.data() + i);
  }
  return m.Bytes();
}

TEST(ChipMisr, SingleZeroLineGivesZero) {
  EXPECT_EQ(MisrOf(std::vector<uint8_t>(16, 0)), (std::array<uint8_t, 16>{}));
}

TEST(ChipMisr, FirstBitOfALineLandsInRegisterBitZero) {
  std::vector<uint8_t> line(16, 0);
  line[0] = 0x01;
  std::array<uint8_t, 16> expected{};
  expected[0] = 0x01;
  EXPECT_EQ(MisrOf(line), expected);
}

// Register bit 127 is reported as bit 7 of result byte 15, so the last input bit of a single line
// shows there unchanged.
TEST(ChipMisr, LastBitOfALineLandsInRegisterBit127) {
  std::vector<uint8_t> line(16, 0);
  line[15] = 0x80;
  std::array<uint8_t, 16> expected{};
  expected[15] = 0x80;
  EXPECT_EQ(MisrOf(line), expected);
}

TEST(ChipMisr, FeedbackTapsShowAfterTheSecondLine) {
  // Bit 0 set, then a zero line: bit 0 moves out and feeds back into bit 127 only.
  std::vector<uint8_t> lines(32, 0);
  lines[0] = 0x01;
  std::array<uint8_t, 16> expected{};
  expected[15] = 0x80;
  EXPECT_EQ(MisrOf(lines), expected);
}

TEST(ChipMisr, AgreesWithTheLiteralRegisterOnRandomData) {
  std::mt19937 random(1234);
  for (int round = 0; round < 20; ++round) {
    // Lengths are always whole lines, 1 to 300 of them; the fixed seed makes every run see the
    // same data.
    std::vector<uint8_t> lines(16 * (1 + random() % 300));
    for (auto& b : lines) {
      b = static_cast<uint8_t>(random());
    }
    EXPECT_EQ(MisrOf(lines), TextMisr(lines)) << "round " << round;
  }
}

}  // namespace
}  // namespace orvik::bench::test
