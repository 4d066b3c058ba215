/*
 * Drives IspChannel over a RecordingLink that logs each transfer as hex text and answers reads
 * through the fixture's readValue_ and readOk_. The tests pin the exact transfer sequences for
 * entering ISP mode, address sending, read and write mode switches, chip erase by addressing type
 * and programming. They also pin the read limits of polling and how failures drop the cached
 * address.
 */
#include "isp_channel.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ardo_result.h"
#include "recording_link.h"

namespace orvik::extflash {
namespace {

using test::RecordingLink;
using ::testing::ElementsAre;

class IspChannelTest : public ::testing::Test {
 protected:
  IspChannelTest() : channel_(link_, IspKey{0x11, 0x22, 0x33, 0x44}) {
    // Each link read returns readValue_ in its first byte and succeeds as readOk_ says; tests
    // change the two fields to script the chip.
    link_.onRead = [this](std::uint8_t* buffer, int) {
      buffer[0] = readValue_;
      return readOk_;
    };
  }
  RecordingLink link_;
  IspChannel channel_;
  std::uint8_t readValue_ = 0xFF;
  bool readOk_ = true;
};

TEST_F(IspChannelTest, EnterSendsTheKeyThenTheConfirmEvenWhenTheFirstFails) {
  EXPECT_TRUE(channel_.EnterIspMode());
  link_.onWrite = [](const std::vector<std::uint8_t>& bytes) { return bytes[0] != 0x05; };
  EXPECT_FALSE(channel_.EnterIspMode());
  link_.onWrite = [](const std::vector<std::uint8_t>& bytes) { return bytes[0] != 0x15; };
  EXPECT_FALSE(channel_.EnterIspMode());
  EXPECT_THAT(link_.Writes(),
              ElementsAre("05 11 22 33 44", "15", "05 11 22 33 44", "15", "05 11 22 33 44", "15"));
}

// The second transfer writes 0 to address 0 with all three address bytes, the cached address the
// later tests' expected sends start from.
TEST_F(IspChannelTest, BeginFlashAccessWritesZeroAtAddressZeroWithTheWholeAddress) {
  channel_.BeginFlashAccess();
  EXPECT_THAT(link_.Writes(), ElementsAre("A1", "A2 03 00 00 00 00", "A2 01", "A2 03"));
}

// Each write sends the data, then the address low byte first up to its highest changed byte:
// 0x12345 sends 45 23 01, 0x12346 only 46, 0x12446 sends 46 24 though 46 is unchanged, and a
// repeated address sends none.
TEST_F(IspChannelTest, OnlyChangedAddressBytesAreSent) {
  channel_.BeginFlashAccess();
  link_.transfers.clear();
  channel_.WriteByte(0x12345, 0x77);
  channel_.WriteByte(0x12346, 0x78);
  channel_.WriteByte(0x12446, 0x79);
  channel_.WriteByte(0x12446, 0x7A);
  EXPECT_THAT(link_.Writes(), ElementsAre("A3 77 45 23 01", "A2 01", "A2 03", "A3 78 46", "A2 01", "A2 03",
                                          "A3 79 46 24", "A2 01", "A2 03", "A3 7A", "A2 01", "A2 03"));
}

// The first read switches modes (A2 02) and sends its address with A4, and each read ends with A3;
// the first write after reads carries its data in the A2 03 switch, the next in A3.
TEST_F(IspChannelTest, ReadThenWriteSwitchesModes) {
  channel_.BeginFlashAccess();
  link_.transfers.clear();
  EXPECT_EQ(channel_.ReadByte(0x12345), 0xFF);
  EXPECT_EQ(channel_.ReadByte(0x12346), 0xFF);
  channel_.WriteByte(0x12346, 0x55);
  channel_.WriteByte(0x12346, 0x56);
  EXPECT_THAT(link_.Writes(), ElementsAre("A2 02", "A4 45 23 01", "A3", "A4 46", "A3", "A2 03 55", "A2 01",
                                          "A2 03", "A3 56", "A2 01", "A2 03"));
  EXPECT_EQ(link_.Count('R'), 2);
}

// After the failed read the next one switches modes again and resends the full address 0x100 as 00
// 01 00.
TEST_F(IspChannelTest, AFailedReadIsNoValueAndForgetsTheCache) {
  channel_.BeginFlashAccess();
  EXPECT_TRUE(channel_.ReadByte(0x100).has_value());
  readOk_ = false;
  EXPECT_FALSE(channel_.ReadByte(0x100).has_value());
  readOk_ = true;
  link_.transfers.clear();
  EXPECT_TRUE(channel_.ReadByte(0x100).has_value());
  EXPECT_THAT(link_.Writes(), ElementsAre("A2 02", "A4 00 01 00", "A3"));
}

// The byte counts as written unless its data transfer or the A2 01 after it fails; in every case
// the next write resends the mode switch and the full address (A2 03 02 10 00 00).
TEST_F(IspChannelTest, AFailedWriteForgetsTheCacheAndOnlyTheIdleWriteSparesTheByte) {
  const struct {
    const char* failing;  // the one transfer of the byte that fails
    bool byteWritten;
  } cases[] = {{"A3 01 10", false}, {"A2 01", false}, {"A2 03", true}};
  for (const auto& c : cases) {
    channel_.BeginFlashAccess();
    link_.transfers.clear();
    link_.onWrite = [this, &c](const std::vector<std::uint8_t>&) {
      return link_.Writes().back() != c.failing;
    };
    EXPECT_EQ(channel_.WriteByte(0x10, 1), c.byteWritten) << c.failing;
    EXPECT_THAT(link_.Writes(), ElementsAre("A3 01 10", "A2 01", "A2 03")) << c.failing;
    link_.onWrite = [](const std::vector<std::uint8_t>&) { return true; };
    link_.transfers.clear();
    EXPECT_TRUE(channel_.WriteByte(0x10, 2));
    EXPECT_THAT(link_.Writes(), ElementsAre("A2 03 02 10 00 00", "A2 01", "A2 03")) << c.failing;
  }
}

// 55 55 is address 0x5555 and AA 2A is 0x2AAA, the high byte staying from BeginFlashAccess; with
// the default 0xFF one poll read is enough.
TEST_F(IspChannelTest, ChipEraseOfType2) {
  channel_.BeginFlashAccess();
  link_.transfers.clear();
  EXPECT_EQ(channel_.ChipErase(2), kArdoOk);
  EXPECT_THAT(link_.Writes(),
              ElementsAre("A3 AA 55 55", "A2 01", "A2 03", "A3 55 AA 2A", "A2 01", "A2 03", "A3 80 55 55",
                          "A2 01", "A2 03", "A3 AA", "A2 01", "A2 03", "A3 55 AA 2A", "A2 01", "A2 03",
                          "A3 10 55 55", "A2 01", "A2 03", "A2 02", "A4 00 00", "A3"));
}

TEST_F(IspChannelTest, ChipEraseAddressesByType) {
  const struct {
    std::uint8_t type;
    const char* first;
    const char* second;
  } cases[] = {{1, "A3 AA 55 05", "A3 55 AA 02"}, {3, "A3 AA AA 0A", "A3 55 55 05"}};
  for (const auto& c : cases) {
    link_.transfers.clear();
    channel_.BeginFlashAccess();
    EXPECT_EQ(channel_.ChipErase(c.type), kArdoOk);
    // Index 4 is the first write after BeginFlashAccess's four transfers: type 1 uses 0x555 and
    // 0x2AA, type 3 uses 0xAAA and 0x555.
    EXPECT_EQ(link_.Writes()[4], c.first);
    EXPECT_EQ(link_.Writes()[7], c.second);
  }
  link_.transfers.clear();
  EXPECT_EQ(channel_.ChipErase(4), kArdoAddressingUnsupported);
  EXPECT_EQ(channel_.ChipErase(0), kArdoAddressingUnsupported);
  EXPECT_TRUE(link_.transfers.empty());
}

TEST_F(IspChannelTest, EraseThatNeverEndsGives106AfterExactly65535Reads) {
  readValue_ = 0x7F;
  channel_.BeginFlashAccess();
  EXPECT_EQ(channel_.ChipErase(2), kArdoEraseIncomplete);
  // 0x7F never equals 0xFF, so polling runs to its limit of 65535 reads.
  EXPECT_EQ(link_.Count('R'), 65535);
}

TEST_F(IspChannelTest, DeadBusNeverLooksErased) {
  readOk_ = false;  // a failed read that leaves 0xFF in the buffer still is no 0xFF
  channel_.BeginFlashAccess();
  EXPECT_EQ(channel_.ChipErase(2), kArdoEraseIncomplete);
}

// Three unlock writes, the data at 0x20 (sent as 20 00), then a mode switch without A4 because the
// address is cached, and one read that already matches.
TEST_F(IspChannelTest, ProgramByteUnlocksAndPolls) {
  channel_.BeginFlashAccess();
  link_.transfers.clear();
  readValue_ = 0x5A;
  EXPECT_TRUE(channel_.ProgramByte(0x20, 0x5A, 1));
  EXPECT_THAT(link_.Writes(),
              ElementsAre("A3 AA 55 05", "A2 01", "A2 03", "A3 55 AA 02", "A2 01", "A2 03", "A3 A0 55 05",
                          "A2 01", "A2 03", "A3 5A 20 00", "A2 01", "A2 03", "A2 02", "A3"));
  EXPECT_FALSE(channel_.ProgramByte(0x20, 0x5A, 7));
}

TEST_F(IspChannelTest, DataPollingLimits) {
  channel_.BeginFlashAccess();
  // Bit 7 never agrees: 4095 reads, failure.
  link_.transfers.clear();
  readValue_ = 0x00;
  EXPECT_FALSE(channel_.ProgramByte(0x20, 0x80, 2));
  EXPECT_EQ(link_.Count('R'), 4095);
  // Bit 7 agrees but the byte differs: three reads, failure.
  link_.transfers.clear();
  readValue_ = 0x81;
  EXPECT_FALSE(channel_.ProgramByte(0x20, 0x80, 2));
  EXPECT_EQ(link_.Count('R'), 3);
  // Equal at the third read: success.
  link_.transfers.clear();
  int reads = 0;
  // Reads give 0x81, then 0x80 from the third on; bit 7 matches throughout, and the exact byte
  // arriving within three reads succeeds.
  link_.onRead = [&](std::uint8_t* buffer, int) {
    buffer[0] = ++reads >= 3 ? 0x80 : 0x81;
    return true;
  };
  EXPECT_TRUE(channel_.ProgramByte(0x20, 0x80, 2));
  EXPECT_EQ(link_.Count('R'), 3);
}

// A failed read fails even when the buffer holds the wanted 0x12, and so does a failing A3
// transfer with good reads.
TEST_F(IspChannelTest, DeadBusNeverLooksProgrammed) {
  channel_.BeginFlashAccess();
  readOk_ = false;
  readValue_ = 0x12;
  EXPECT_FALSE(channel_.ProgramByte(0x20, 0x12, 2));
  readOk_ = true;
  link_.onWrite = [](const std::vector<std::uint8_t>& bytes) { return bytes[0] != 0xA3; };
  EXPECT_FALSE(channel_.ProgramByte(0x20, 0x12, 2));
}

}  // namespace
}  // namespace orvik::extflash
