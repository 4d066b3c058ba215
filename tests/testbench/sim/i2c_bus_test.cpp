#include "i2c_bus.h"

#include <gtest/gtest.h>

#include "recording_chip.h"

namespace orvik::bench::test {
namespace {

struct BusWithChip : ::testing::Test {
  I2cBus bus;
  RecordingChip* chip = nullptr;
  void SetUp() override {
    auto c = std::make_unique<RecordingChip>();
    chip = c.get();
    ASSERT_TRUE(bus.attach(41, std::move(c)));
  }
};

TEST_F(BusWithChip, WriteDeliversStartBytesAndStop) {
  const TransferResult r = bus.transfer(writeOf(41, {0xA5, 0x01}));
  EXPECT_TRUE(r.ok());
  EXPECT_EQ(chip->events, (std::vector<std::string>{"S+W", "W165", "W1", "P"}));
}

TEST_F(BusWithChip, AbsentAddressIsNotAcknowledged) {
  const TransferResult r = bus.transfer(writeOf(75, {0x00}));
  EXPECT_EQ(r.outcome, Outcome::NackAddress);
  EXPECT_TRUE(chip->events.empty());
  EXPECT_EQ(bus.log().at(0).text(), "#1 W 75 w= r= nack-address");
}

TEST_F(BusWithChip, AddressAbove127CannotBeAttached) {
  EXPECT_FALSE(bus.attach(128, std::make_unique<RecordingChip>()));
}

TEST_F(BusWithChip, WriteThenReadUsesRepeatedStart) {
  const TransferResult r = bus.transfer(writeReadOf(41, {0x80}, 2));
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(r.read, (std::vector<uint8_t>{0x10, 0x11}));
  EXPECT_EQ(chip->events, (std::vector<std::string>{"S+W", "W128", "S+R", "R", "R", "P"}));
  EXPECT_EQ(bus.log().at(0).text(), "#1 WR 41 w=80 r=1011 ok");
}

TEST_F(BusWithChip, WriteWriteSendsBothSegmentsInOneTransfer) {
  TransferRequest req = writeOf(41, {0x01});
  req.kind = TransferKind::WriteWrite;
  req.write2 = {0x02, 0x03};
  ASSERT_TRUE(bus.transfer(req).ok());
  EXPECT_EQ(chip->events, (std::vector<std::string>{"S+W", "W1", "S+W", "W2", "W3", "P"}));
  EXPECT_EQ(bus.log().at(0).text(), "#1 WW 41 w=010203 r= ok");
}

TEST_F(BusWithChip, ChipRefusingAByteEndsTheTransferThere) {
  chip->refuseByte = 0x22;
  const TransferResult r = bus.transfer(writeOf(41, {0x11, 0x22, 0x33}));
  EXPECT_EQ(r.outcome, Outcome::NackData);
  EXPECT_EQ(r.index, 1u);
  EXPECT_EQ(chip->events, (std::vector<std::string>{"S+W", "W17", "W34", "P"}));
  EXPECT_EQ(bus.log().at(0).text(), "#1 W 41 w=1122 r= nack-data@1");
}

TEST_F(BusWithChip, ChipRefusingItsAddressGetsAStopOnlyWhenItWasStarted) {
  chip->ackAddress = false;
  EXPECT_EQ(bus.transfer(readOf(41, 1)).outcome, Outcome::NackAddress);
  EXPECT_EQ(chip->events, (std::vector<std::string>{"S+R"}));
}

TEST_F(BusWithChip, LogNumbersTransfersAndResetRestartsNumberingAndWireTime) {
  bus.transfer(writeOf(41, {1}));
  bus.note("hello");
  bus.transfer(readOf(41, 1));
  ASSERT_EQ(bus.log().size(), 3u);
  EXPECT_EQ(bus.log().at(1).text(), "NOTE hello");
  EXPECT_EQ(bus.log().at(2).number, 2u);
  EXPECT_GT(bus.wireTimeNs(), 0u);
  bus.resetLog();
  EXPECT_EQ(bus.log().size(), 0u);
  EXPECT_EQ(bus.wireTimeNs(), 0u);
  bus.transfer(writeOf(41, {1}));
  EXPECT_EQ(bus.log().at(0).number, 1u);
}

TEST_F(BusWithChip, LogLimitDropsOldestEntries) {
  bus.log().setLimit(2);
  for (uint8_t i = 0; i < 5; ++i) {
    bus.transfer(writeOf(41, {i}));
  }
  ASSERT_EQ(bus.log().size(), 2u);
  EXPECT_EQ(bus.log().at(0).number, 4u);
  EXPECT_EQ(bus.log().at(1).written, std::vector<uint8_t>{4});
}

TEST_F(BusWithChip, WireTimeFollowsBitRateAndEntriesAreContiguous) {
  bus.setTiming(WireTiming{0});
  TransferRequest w = writeOf(41, std::vector<uint8_t>(259, 0));
  w.bitrate = 100000;
  bus.transfer(w);
  // 1 start + 9 * 260 bytes + 1 stop = 2342 bits of 10 us.
  EXPECT_EQ(bus.log().at(0).durationNs, 23420000u);
  w.bitrate = 400000;
  bus.transfer(w);
  EXPECT_EQ(bus.log().at(1).durationNs, 5855000u);
  EXPECT_EQ(bus.log().at(1).startNs, 23420000u);
  EXPECT_EQ(bus.wireTimeNs(), 23420000u + 5855000u);
}

TEST_F(BusWithChip, IdleTimeAdvancesTheClockButNotTheWireTime) {
  bus.advanceIdle(1000000);
  bus.transfer(writeOf(41, {1}));
  EXPECT_EQ(bus.log().at(0).startNs, 1000000u);
  EXPECT_LT(bus.wireTimeNs(), 1000000u);
}

TEST_F(BusWithChip, HostClockAdvancesBusClockBetweenTransfers) {
  uint64_t host = 5000;
  bus.setHostClock([&] { return host; });
  host += 2000000;
  bus.transfer(writeOf(41, {1}));
  EXPECT_EQ(bus.log().at(0).startNs, 2000000u);
}

}  // namespace
}  // namespace orvik::bench::test
