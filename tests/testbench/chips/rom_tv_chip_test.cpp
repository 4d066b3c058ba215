// The ROM-family chip driven through its messages over the simulated bus.
#include "rom_tv_chip.h"

#include <gtest/gtest.h>

#include "i2c_bus.h"

namespace orvik::bench::test {
namespace {

constexpr uint8_t kEntry = kDefaultRomEntryCode;
constexpr uint8_t kAddress = 41;

struct RomChipOnBus : ::testing::Test {
  I2cBus bus;
  RomTvChip* chip = nullptr;

  void SetUp() override { Build(RomChipSettings{}); }
  void Build(const RomChipSettings& s) {
    bus.RemoveAll();
    auto c = std::make_unique<RomTvChip>(s);
    chip = c.get();
    bus.Attach(kAddress, std::move(c));
  }
  TransferResult Send(std::vector<uint8_t> bytes) {
    TransferRequest r;
    r.address = kAddress;
    r.write = std::move(bytes);
    return bus.Transfer(r);
  }
  TransferResult WriteRead(std::vector<uint8_t> bytes, size_t n) {
    TransferRequest r;
    r.kind = TransferKind::kWriteRead;
    r.address = kAddress;
    r.write = std::move(bytes);
    r.readLength = n;
    return bus.Transfer(r);
  }
  // Reads status register 0x80; returns -1 on a failed transfer so that it never equals a real
  // status byte.
  int Status() {
    const TransferResult r = WriteRead({0x80}, 1);
    return r.Ok() ? r.read.at(0) : -1;
  }
  // Enters ISP and sets the pulse width register 0x81 to 0x67, which programming needs.
  void EnterWithPulse() {
    ASSERT_TRUE(Send({kEntry}).Ok());
    ASSERT_TRUE(Send({0x81, 0x67}).Ok());
  }
};

TEST_F(RomChipOnBus, StatusShowsEnteringAndLeaving) {
  EXPECT_EQ(Status(), 0x00);
  ASSERT_TRUE(Send({kEntry}).Ok());
  // Status 0x80 means in ISP; sending 0x00 leaves it.
  EXPECT_EQ(Status(), 0x80);
  ASSERT_TRUE(Send({0x00}).Ok());
  EXPECT_EQ(Status(), 0x00);
}

TEST_F(RomChipOnBus, WriteBeforeEntryIsRefused) {
  EXPECT_EQ(Send({0x81, 0x67}).outcome, Outcome::kNackData);
  EXPECT_EQ(Send({0x88, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8}).outcome, Outcome::kNackData);
  EXPECT_EQ(chip->Cell(0, 0), 0xFF);
  // Reading cells is also refused before entry.
  EXPECT_EQ(WriteRead({0x08, 0, 0}, 1).outcome, Outcome::kNackData);
}

TEST_F(RomChipOnBus, PulseWidthIsSetAndReadBack) {
  EnterWithPulse();
  const TransferResult r = WriteRead({0x81}, 1);
  ASSERT_TRUE(r.Ok());
  EXPECT_EQ(r.read, std::vector<uint8_t>{0x67});
  EXPECT_EQ(chip->PulseWidth(), 0x67);
}

TEST_F(RomChipOnBus, ProgramWriteMessageCarriesCellsSixteenApart) {
  EnterWithPulse();
  // The message carries two address bytes then eight data bytes placed 16 cells apart: 0x81, 0x91,
  // ... 0xF1 get 0x10..0x17.
  ASSERT_TRUE(Send({0x88, 0x00, 0x81, 0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17}).Ok());
  for (uint32_t k = 0; k < 8; ++k) {
    EXPECT_EQ(chip->Cell(0, 0x81 + 16 * k), 0x10 + k);
  }
  EXPECT_EQ(chip->Cell(0, 0x82), 0xFF);
  // 0x98 writes section 1 with four data bytes, at cells 0x03, 0x13, 0x23 and 0x33.
  ASSERT_TRUE(Send({0x98, 0x00, 0x03, 0xA0, 0xA1, 0xA2, 0xA3}).Ok());
  EXPECT_EQ(chip->Cell(1, 0x03), 0xA0);
  EXPECT_EQ(chip->Cell(1, 0x33), 0xA3);
  // Cell 0x91 is the second of the earlier eight, k = 1, so it holds 0x11.
  const TransferResult r = WriteRead({0x08, 0x00, 0x91}, 1);
  ASSERT_TRUE(r.Ok());
  EXPECT_EQ(r.read, std::vector<uint8_t>{0x11});
}

TEST_F(RomChipOnBus, CharacterCellsComeBackUpperByteFirstWithHighNibbleSet) {
  EnterWithPulse();
  // Section 2 cells are words given lower byte then upper: 0x34, 0x0A makes 0x0A34 at cell 0, and
  // the fourth pair lands at 0x30.
  ASSERT_TRUE(Send({0x90, 0x00, 0x00, 0x34, 0x0A, 0x56, 0x01, 0x78, 0x02, 0x9A, 0x03}).Ok());
  EXPECT_EQ(chip->Cell(2, 0x00), 0x0A34);
  EXPECT_EQ(chip->Cell(2, 0x30), 0x039A);
  const TransferResult r = WriteRead({0x10, 0x00, 0x00}, 2);
  ASSERT_TRUE(r.Ok());
  // Received order: upper | 0xF0, then lower; the engine stores them reversed
  // (lower, upper | 0xF0).
  EXPECT_EQ(r.read, (std::vector<uint8_t>{0xFA, 0x34}));
}

TEST_F(RomChipOnBus, CellsAreOneTimeProgrammable) {
  EnterWithPulse();
  ASSERT_TRUE(Send({0x98, 0x00, 0x00, 0xF0, 0xFF, 0xFF, 0xFF}).Ok());
  ASSERT_TRUE(Send({0x98, 0x00, 0x00, 0x3C, 0xFF, 0xFF, 0xFF}).Ok());
  // Cells can only lose bits: 0xF0 then 0x3C leaves 0xF0 & 0x3C = 0x30.
  EXPECT_EQ(chip->Cell(1, 0), 0x30);
}

TEST_F(RomChipOnBus, ProgrammingWithoutPulseWidthIsRefusedAndShowsInStatus) {
  ASSERT_TRUE(Send({kEntry}).Ok());
  ASSERT_TRUE(Send({0x98, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}).Ok());
  EXPECT_EQ(chip->Cell(1, 0), 0xFF);
  // 0xC0 is in-ISP 0x80 plus 0x40, set because the write came without a pulse width and left the
  // cell erased.
  EXPECT_EQ(Status(), 0xC0);
  ASSERT_TRUE(Send({0x00}).Ok());
  EXPECT_EQ(Status(), 0x40);  // still reported after leaving, until the next entry
  ASSERT_TRUE(Send({kEntry}).Ok());
  EXPECT_EQ(Status(), 0x80);
}

TEST_F(RomChipOnBus, MessagesOutsideTheSectionsAreRefused) {
  EnterWithPulse();
  // Four bytes 16 apart from 0xFD0 reach 0xFD0 + 48 = 0x1000, past the section's last cell 0xFFF.
  EXPECT_TRUE(Send({0x98, 0x0F, 0xD0, 0, 0, 0, 0}).Ok());  // cell 0xFD0 + 48 beyond 0xFFF
  EXPECT_EQ(chip->Rejected(), 1u);
  // The word read at 0x2400 is refused at the address and adds the second reject.
  EXPECT_EQ(WriteRead({0x10, 0x24, 0x00}, 2).outcome, Outcome::kNackAddress);  // word 0x2400
  // The short program write is acknowledged and only counted at the stop, making three rejects.
  EXPECT_EQ(Send({0x88, 0, 0, 1}).outcome, Outcome::kOk);  // too short: refused at the stop
  EXPECT_EQ(chip->Rejected(), 3u);
  // An unknown command byte is refused at once.
  EXPECT_EQ(Send({0x77}).outcome, Outcome::kNackData);
}

TEST_F(RomChipOnBus, BusyWindowAnswersOnlyTheStatus) {
  RomChipSettings s;
  s.busyWriteNs = 1000000;
  Build(s);
  EnterWithPulse();
  ASSERT_TRUE(Send({0x88, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}).Ok());
  // 0xA0 is in-ISP 0x80 plus 0x20 while the 1 ms write window runs; the status read is still
  // answered.
  EXPECT_EQ(Status(), 0xA0);
  EXPECT_EQ(Send({0x88, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0}).outcome, Outcome::kNackData);
  bus.AdvanceIdle(1000000);
  // Once the window has passed, the refused message shows as 0x40 alongside 0x80.
  EXPECT_EQ(Status(), 0xC0);  // the refused message shows
}

TEST_F(RomChipOnBus, BenchViewOfCharacterCellsIsLowerThenUpper) {
  const uint8_t preload[] = {0x34, 0x0A};
  // In the bench view each character cell takes two bytes, lower first, so offset 2 is cell 1.
  ASSERT_EQ(chip->WriteMemory("character", 2, preload, 2), 2u);
  EXPECT_EQ(chip->Cell(2, 1), 0x0A34);
  uint8_t back[2] = {};
  ASSERT_EQ(chip->ReadMemory("character", 2, back, 2), 2u);
  EXPECT_EQ(back[0], 0x34);
  EXPECT_EQ(back[1], 0x0A);
  // Sticking bit 11 low on cell 5 makes it read 0x7FF.
  EXPECT_TRUE(chip->ArmStuck("character", 5, 0x800, false));
  EXPECT_EQ(chip->Cell(2, 5), 0x7FF);
}

}  // namespace
}  // namespace orvik::bench::test
