/*
 * Tests the RAM chip model on the simulated bus: subaddress widths from 0 to 4 bytes,
 * auto-increment with wrap at the end of memory, refusal of a subaddress past the size, a pointer
 * that persists between transfers, the fill value and stuck bits. RamOnBus attaches one chip at
 * 0x50 and keeps a pointer for bench-side reads and stuck-bit arming. ReadAfter sends a plain read
 * when no subaddress is given and a write-then-read otherwise, so the empty case reads from
 * wherever the pointer was left.
 */
#include "register_ram_chip.h"

#include <gtest/gtest.h>

#include "i2c_bus.h"

namespace orvik::bench::test {
namespace {

constexpr uint8_t kAddress = 0x50;

struct RamOnBus {
  I2cBus bus;
  RegisterRamChip* chip = nullptr;
  explicit RamOnBus(const RegisterRamSettings& s) {
    auto c = std::make_unique<RegisterRamChip>(s);
    chip = c.get();
    bus.Attach(kAddress, std::move(c));
  }
  TransferResult Write(std::vector<uint8_t> bytes) {
    TransferRequest r;
    r.address = kAddress;
    r.write = std::move(bytes);
    return bus.Transfer(r);
  }
  TransferResult ReadAfter(std::vector<uint8_t> sub, size_t n) {
    TransferRequest r;
    r.kind = sub.empty() ? TransferKind::kRead : TransferKind::kWriteRead;
    r.address = kAddress;
    r.write = std::move(sub);
    r.readLength = n;
    return bus.Transfer(r);
  }
};

struct WidthCase {
  unsigned width;
  // Its width must match the chip's subaddressBytes setting.
  std::vector<uint8_t> subaddress;  // high byte first
  size_t offset;
};

class RamWidths : public ::testing::TestWithParam<WidthCase> {};

TEST_P(RamWidths, WriteAndReadBackWithAutoIncrement) {
  const WidthCase& c = GetParam();
  RegisterRamSettings s;
  s.subaddressBytes = c.width;
  s.size = 0x20000;
  RamOnBus ram(s);
  std::vector<uint8_t> msg = c.subaddress;
  msg.insert(msg.end(), {0x11, 0x22, 0x33});
  ASSERT_TRUE(ram.Write(msg).Ok());
  uint8_t cells[3] = {};
  // Checks the first and last cells through the bench view, independently of the bus read below.
  ASSERT_EQ(ram.chip->ReadMemory("mem", c.offset, cells, 3), 3u);
  EXPECT_EQ(cells[0], 0x11);
  EXPECT_EQ(cells[2], 0x33);
  const TransferResult r = ram.ReadAfter(c.subaddress, 3);
  ASSERT_TRUE(r.Ok());
  EXPECT_EQ(r.read, (std::vector<uint8_t>{0x11, 0x22, 0x33}));
}

INSTANTIATE_TEST_SUITE_P(Widths, RamWidths,
                         ::testing::Values(WidthCase{0, {}, 0}, WidthCase{1, {0x7F}, 0x7F},
                                           WidthCase{2, {0x12, 0x34}, 0x1234},
                                           WidthCase{3, {0x01, 0x23, 0x45}, 0x12345},
                                           WidthCase{4, {0x00, 0x01, 0x00, 0x02}, 0x10002}));

TEST(RegisterRam, PointerWrapsAtTheEnd) {
  RegisterRamSettings s;
  s.size = 4;
  RamOnBus ram(s);
  // With size 4, 0xAA goes to cell 3 and the pointer wraps, so 0xBB goes to cell 0.
  ASSERT_TRUE(ram.Write({0x03, 0xAA, 0xBB}).Ok());
  const TransferResult r = ram.ReadAfter({0x03}, 2);
  EXPECT_EQ(r.read, (std::vector<uint8_t>{0xAA, 0xBB}));
  uint8_t first = 0;
  ram.chip->ReadMemory("mem", 0, &first, 1);
  EXPECT_EQ(first, 0xBB);
}

TEST(RegisterRam, SubaddressBeyondTheSizeIsRefused) {
  RegisterRamSettings s;
  s.subaddressBytes = 2;
  s.size = 0x100;
  RamOnBus ram(s);
  // Subaddress 0x0100 = 256 equals the size 0x100, so the second subaddress byte, index 1, is
  // refused.
  const TransferResult r = ram.Write({0x01, 0x00, 0x55});
  EXPECT_EQ(r.outcome, Outcome::kNackData);
  EXPECT_EQ(r.index, 1u);
}

TEST(RegisterRam, ReadContinuesWhereTheLastTransferStopped) {
  RegisterRamSettings s;
  s.fill = 0x00;
  RamOnBus ram(s);
  ASSERT_TRUE(ram.Write({0x10, 1, 2, 3, 4}).Ok());
  // A write with only a subaddress moves the pointer to 0x11 without storing anything.
  ASSERT_TRUE(ram.Write({0x11}).Ok());
  // Reads continue from the pointer: 0x11 holds 2, then 3, then the next read gets 4 at 0x13.
  EXPECT_EQ(ram.ReadAfter({}, 2).read, (std::vector<uint8_t>{2, 3}));
  EXPECT_EQ(ram.ReadAfter({}, 1).read, (std::vector<uint8_t>{4}));
}

TEST(RegisterRam, FillAndStuckBits) {
  RegisterRamSettings s;
  s.fill = 0xEE;
  s.size = 8;
  RamOnBus ram(s);
  EXPECT_TRUE(ram.chip->ArmStuck("mem", 2, 0x0F, false));
  ASSERT_TRUE(ram.Write({0x02, 0xFF}).Ok());
  // Cell 2 has its low nibble stuck low, so 0xFF reads 0xF0; cells 0 and 1 still hold the fill
  // 0xEE.
  EXPECT_EQ(ram.ReadAfter({0x00}, 3).read, (std::vector<uint8_t>{0xEE, 0xEE, 0xF0}));
  // Offset 8 equals the size and is past the end.
  EXPECT_FALSE(ram.chip->ArmStuck("mem", 8, 1, true));
}

}  // namespace
}  // namespace orvik::bench::test
