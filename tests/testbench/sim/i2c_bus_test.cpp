/*
 * Drives I2cBus against a RecordingChip at address 41 and checks three things: the events the chip
 * sees, the outcome of each transfer, and the text, numbering and timing of the bus log. Requests
 * are built with WriteOf, ReadOf and WriteReadOf. The chip answers reads with 0x10, 0x11 and so
 * on, which makes the read bytes in the log predictable.
 */
#include "i2c_bus.h"

#include <gtest/gtest.h>

#include "recording_chip.h"

namespace orvik::bench::test {
namespace {

// Each test gets a fresh bus and chip. The raw pointer is kept so the test can inspect the chip
// after ownership has moved into the bus.
struct BusWithChip : ::testing::Test {
  I2cBus bus;
  RecordingChip* chip = nullptr;
  void SetUp() override {
    auto c = std::make_unique<RecordingChip>();
    chip = c.get();
    ASSERT_TRUE(bus.Attach(41, std::move(c)));
  }
};

TEST_F(BusWithChip, WriteDeliversStartBytesAndStop) {
  const TransferResult r = bus.Transfer(WriteOf(41, {0xA5, 0x01}));
  EXPECT_TRUE(r.Ok());
  // Events print written bytes in decimal, so 0xA5 appears as W165.
  EXPECT_EQ(chip->events, (std::vector<std::string>{"S+W", "W165", "W1", "P"}));
}

TEST_F(BusWithChip, AbsentAddressIsNotAcknowledged) {
  const TransferResult r = bus.Transfer(WriteOf(75, {0x00}));
  EXPECT_EQ(r.outcome, Outcome::kNackAddress);
  EXPECT_TRUE(chip->events.empty());
  EXPECT_EQ(bus.Log().At(0).Text(), "#1 W 75 w= r= nack-address");
}

TEST_F(BusWithChip, AddressAbove127CannotBeAttached) {
  EXPECT_FALSE(bus.Attach(128, std::make_unique<RecordingChip>()));
}

TEST_F(BusWithChip, WriteThenReadUsesRepeatedStart) {
  const TransferResult r = bus.Transfer(WriteReadOf(41, {0x80}, 2));
  ASSERT_TRUE(r.Ok());
  EXPECT_EQ(r.read, (std::vector<uint8_t>{0x10, 0x11}));
  EXPECT_EQ(chip->events, (std::vector<std::string>{"S+W", "W128", "S+R", "R", "R", "P"}));
  EXPECT_EQ(bus.Log().At(0).Text(), "#1 WR 41 w=80 r=1011 ok");
}

TEST_F(BusWithChip, WriteWriteSendsBothSegmentsInOneTransfer) {
  TransferRequest req = WriteOf(41, {0x01});
  req.kind = TransferKind::kWriteWrite;
  req.write2 = {0x02, 0x03};
  ASSERT_TRUE(bus.Transfer(req).Ok());
  EXPECT_EQ(chip->events, (std::vector<std::string>{"S+W", "W1", "S+W", "W2", "W3", "P"}));
  EXPECT_EQ(bus.Log().At(0).Text(), "#1 WW 41 w=010203 r= ok");
}

// The refused byte still reaches the chip (W34), then the bus sends a stop, and 0x33 is never
// sent. The log keeps the written bytes up to and including the refused one at index 1.
TEST_F(BusWithChip, ChipRefusingAByteEndsTheTransferThere) {
  chip->refuseByte = 0x22;
  const TransferResult r = bus.Transfer(WriteOf(41, {0x11, 0x22, 0x33}));
  EXPECT_EQ(r.outcome, Outcome::kNackData);
  EXPECT_EQ(r.index, 1u);
  EXPECT_EQ(chip->events, (std::vector<std::string>{"S+W", "W17", "W34", "P"}));
  EXPECT_EQ(bus.Log().At(0).Text(), "#1 W 41 w=1122 r= nack-data@1");
}

// No stop follows a refused address; the chip's only event is the start.
TEST_F(BusWithChip, ChipRefusingItsAddressGetsAStopOnlyWhenItWasStarted) {
  chip->ackAddress = false;
  EXPECT_EQ(bus.Transfer(ReadOf(41, 1)).outcome, Outcome::kNackAddress);
  EXPECT_EQ(chip->events, (std::vector<std::string>{"S+R"}));
}

// Notes take a log slot but no transfer number, so the second transfer sits at position 2 yet is
// numbered 2.
TEST_F(BusWithChip, LogNumbersTransfersAndResetRestartsNumberingAndWireTime) {
  bus.Transfer(WriteOf(41, {1}));
  bus.Note("hello");
  bus.Transfer(ReadOf(41, 1));
  ASSERT_EQ(bus.Log().Size(), 3u);
  EXPECT_EQ(bus.Log().At(1).Text(), "NOTE hello");
  EXPECT_EQ(bus.Log().At(2).number, 2u);
  EXPECT_GT(bus.WireTimeNs(), 0u);
  bus.ResetLog();
  EXPECT_EQ(bus.Log().Size(), 0u);
  EXPECT_EQ(bus.WireTimeNs(), 0u);
  bus.Transfer(WriteOf(41, {1}));
  EXPECT_EQ(bus.Log().At(0).number, 1u);
}

// With a limit of 2, only the last two of five transfers remain: numbers 4 and 5, the latter
// having written byte 4.
TEST_F(BusWithChip, LogLimitDropsOldestEntries) {
  bus.Log().SetLimit(2);
  for (uint8_t i = 0; i < 5; ++i) {
    bus.Transfer(WriteOf(41, {i}));
  }
  ASSERT_EQ(bus.Log().Size(), 2u);
  EXPECT_EQ(bus.Log().At(0).number, 4u);
  EXPECT_EQ(bus.Log().At(1).written, std::vector<uint8_t>{4});
}

// At 400 kHz the same 2342 bits take 2500 ns each, giving 5855000 ns. The second entry starts
// exactly where the first ended.
TEST_F(BusWithChip, WireTimeFollowsBitRateAndEntriesAreContiguous) {
  bus.SetTiming(WireTiming{0});
  TransferRequest w = WriteOf(41, std::vector<uint8_t>(259, 0));
  w.bitrate = 100000;
  bus.Transfer(w);
  // 1 start + 9 * 260 bytes + 1 stop = 2342 bits of 10 us.
  EXPECT_EQ(bus.Log().At(0).durationNs, 23420000u);
  w.bitrate = 400000;
  bus.Transfer(w);
  EXPECT_EQ(bus.Log().At(1).durationNs, 5855000u);
  EXPECT_EQ(bus.Log().At(1).startNs, 23420000u);
  EXPECT_EQ(bus.WireTimeNs(), 23420000u + 5855000u);
}

// AdvanceIdle moves the start of the next transfer, but WireTimeNs adds up only transfer
// durations.
TEST_F(BusWithChip, IdleTimeAdvancesTheClockButNotTheWireTime) {
  bus.AdvanceIdle(1000000);
  bus.Transfer(WriteOf(41, {1}));
  EXPECT_EQ(bus.Log().At(0).startNs, 1000000u);
  EXPECT_LT(bus.WireTimeNs(), 1000000u);
}

// The bus clock moves by the host clock's change since SetHostClock was called: 5000 to 2005000 is
// 2000000 ns.
TEST_F(BusWithChip, HostClockAdvancesBusClockBetweenTransfers) {
  uint64_t host = 5000;
  bus.SetHostClock([&] { return host; });
  host += 2000000;
  bus.Transfer(WriteOf(41, {1}));
  EXPECT_EQ(bus.Log().At(0).startNs, 2000000u);
}

}  // namespace
}  // namespace orvik::bench::test
