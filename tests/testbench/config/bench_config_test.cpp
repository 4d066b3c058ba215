/*
 * Tests the bench configuration text reader and the builder that turns a parsed configuration into
 * chips, stuck bits and faults on a bus. Parsed expects the text to be accepted and RefusalOf
 * expects it to be refused, returning the config or the error text. Refusals are matched by a
 * substring of the error, which carries the line number where the test gives one. The builder
 * tests then look up chips on the bus, read their cells and send a transfer to see an armed fault
 * act.
 */
#include "bench_config.h"

#include <gtest/gtest.h>

#include "bench_builder.h"

namespace orvik::bench {
namespace {

BenchConfig Parsed(const std::string& text) {
  BenchConfig c;
  std::string error;
  EXPECT_TRUE(ParseBenchConfig(text, c, error)) << error;
  return c;
}

std::string RefusalOf(const std::string& text) {
  BenchConfig c;
  std::string error;
  EXPECT_FALSE(ParseBenchConfig(text, c, error)) << text;
  return error;
}

// With no text given, the default is one N2_256K flash chip at 41 with entry code 0xA5 on a 100
// kHz bus.
TEST(BenchConfig, DefaultIsOneFlashChipAt41) {
  const BenchConfig c = DefaultBenchConfig();
  ASSERT_EQ(c.chips.size(), 1u);
  EXPECT_EQ(c.chips[0].address, 41);
  EXPECT_EQ(c.chips[0].model, ChipModel::kFlash);
  EXPECT_EQ(c.chips[0].flash.variant, FlashVariant::kN2_256K);
  EXPECT_EQ(c.chips[0].flash.entryCode, 0xA5);
  EXPECT_EQ(c.bus.bitrate, 100000u);
  EXPECT_TRUE(c.faults.empty());
}

TEST(BenchConfig, ReadsBusChipsAndFaults) {
  // The text mixes key case (busfreens, model), section case ([chip 0x50]), comment lines with ;
  // and #, and a trailing ; comment after a value, all of which must be accepted.
  const BenchConfig c = Parsed(
      "; bench\n"
      "[Bus]\n"
      "Bitrate=400000   ; fast\n"
      "busfreens=1300\n"
      "Clock=WIRE\n"
      "LogLimit=10\n"
      "MaxTransfer=300\n"
      "PortKind=2\n"
      "MinBitrate=2000\n"
      "MaxBitrate=500000\n"
      "Seed=99\n"
      "\n"
      "[Chip 41]\n"
      "Model=flash\n"
      "Variant=n1\n"
      "EntryCode=0x5C\n"
      "BusyEraseUs=400000\n"
      "BusyWriteUs=2000\n"
      "BusyMisrUs=10\n"
      "Stuck=large:0x100:0x01:0, char:4:0x80:1\n"
      "[chip 0x50]\n"
      "model=ram\n"
      "SubaddressBytes=2\n"
      "Size=1024\n"
      "Fill=0xEE\n"
      "# a ROM chip\n"
      "[Chip 42]\n"
      "Model=rom\n"
      "EntryCode=0x5A\n"
      "[Fault third]\n"
      "Trigger=transfer\n"
      "Transfer=3\n"
      "Effect=nack-byte\n"
      "Byte=1\n");
  EXPECT_EQ(c.bus.bitrate, 400000u);
  EXPECT_EQ(c.bus.busFreeNs, 1300u);
  // Clock=WIRE, in any case, turns off hostClock.
  EXPECT_FALSE(c.bus.hostClock);
  EXPECT_EQ(c.bus.logLimit, 10u);
  EXPECT_EQ(c.bus.maxTransfer, 300u);
  EXPECT_EQ(c.bus.portKind, 2u);
  EXPECT_EQ(c.bus.minBitrate, 2000u);
  EXPECT_EQ(c.bus.maxBitrate, 500000u);
  EXPECT_EQ(c.bus.seed, 99u);
  ASSERT_EQ(c.chips.size(), 3u);
  EXPECT_EQ(c.chips[0].flash.variant, FlashVariant::kN1);
  EXPECT_EQ(c.chips[0].flash.entryCode, 0x5C);
  // Busy times are given in microseconds and stored in nanoseconds: 400000 us becomes 400000000
  // ns.
  EXPECT_EQ(c.chips[0].flash.busyEraseNs, 400000000u);
  EXPECT_EQ(c.chips[0].flash.busyWriteNs, 2000000u);
  EXPECT_EQ(c.chips[0].flash.busyMisrNs, 10000u);
  // Stuck entries are comma-separated area:offset:mask:value fields; the second, char:4:0x80:1,
  // sets bit 7 high.
  ASSERT_EQ(c.chips[0].stuck.size(), 2u);
  EXPECT_EQ(c.chips[0].stuck[1].area, "char");
  EXPECT_EQ(c.chips[0].stuck[1].offset, 4u);
  EXPECT_EQ(c.chips[0].stuck[1].mask, 0x80u);
  EXPECT_TRUE(c.chips[0].stuck[1].value);
  // The section address may be hex; 0x50 is 80.
  EXPECT_EQ(c.chips[1].address, 0x50);
  EXPECT_EQ(c.chips[1].model, ChipModel::kRam);
  EXPECT_EQ(c.chips[1].ram.subaddressBytes, 2u);
  EXPECT_EQ(c.chips[1].ram.size, 1024u);
  EXPECT_EQ(c.chips[1].ram.fill, 0xEE);
  EXPECT_EQ(c.chips[2].rom.entryCode, 0x5A);
  ASSERT_EQ(c.faults.size(), 1u);
  EXPECT_EQ(c.faults[0].name, "third");
  EXPECT_EQ(c.faults[0].transfer, 3u);
  EXPECT_EQ(c.faults[0].effect, FaultEffect::kNackByte);
}

// Empty text gives a bus with no chips, not the default bench.
TEST(BenchConfig, EmptyTextIsAnEmptyBus) {
  const BenchConfig c = Parsed("");
  EXPECT_TRUE(c.chips.empty());
}

struct Refusal {
  const char* text;
  const char* mentions;
};

TEST(BenchConfig, RefusesMistakesWithTheirLine) {
  // 0x29 is 41, so a hex and a decimal section collide; a flash EntryCode must be 10 or more, and
  // 0x80 and 0x88 clash with ROM command bytes.
  const Refusal cases[] = {
      {"Bitrate=1\n", "line 1: a key before the first section"},
      {"[Bus]\nBitrat=1\n", "line 2: unknown key Bitrat"},
      {"[Bus]\nBitrate=fast\n", "line 2: Bitrate must be a number"},
      {"[Bus]\nClock=sun\n", "Clock must be host or wire"},
      {"[Bus]\nMinBitrate=5000\nMaxBitrate=4000\n", "MinBitrate above MaxBitrate"},
      {"[Chip 128]\nModel=flash\n", "7-bit address"},
      {"[Chip]\nModel=flash\n", "7-bit address"},
      {"[Chip 41]\nVariant=N1\n", "needs Model"},
      {"[Chip 41]\nModel=eeprom\n", "unknown Model 'eeprom'"},
      {"[Chip 41]\nModel=flash\nVariant=N3\n", "unknown Variant 'N3'"},
      {"[Chip 41]\nModel=flash\nEntryCode=5\n", "EntryCode must be a number from 10"},
      {"[Chip 41]\nModel=flash\nSize=5\n", "Size does not apply to a flash chip"},
      {"[Chip 41]\nModel=rom\nEntryCode=0x80\n", "command bytes"},
      {"[Chip 41]\nModel=rom\nEntryCode=0x88\n", "command bytes"},
      {"[Chip 41]\nModel=ram\nSubaddressBytes=5\n", "SubaddressBytes"},
      {"[Chip 41]\nModel=flash\nStuck=large:1:0\n", "Stuck entry 'large:1:0'"},
      {"[Chip 41]\nModel=flash\n[Chip 0x29]\nModel=ram\n", "line 3: two chips at address 41"},
      {"[Chip 41]\nModel=flash\n[chip 41]\nModel=ram\n", "appears twice"},
      {"[Chip 41]\nModel=flash\nModel=ram\n", "line 3: key Model appears twice"},
      {"[Fault]\nEffect=nack-address\n", "needs a name"},
      {"[Fault a]\nEffect=boom\n", "unknown effect 'boom'"},
      {"[Fault a]\nName=b\nEffect=nack-address\n", "the fault's name"},
      {"[Power]\n", "unknown section [Power]"},
      {"[Bus\n", "line 1: a section name"},
      {"[Bus]\njust words\n", "line 2: expected Key=Value"},
  };
  // Each error only needs to contain the expected phrase, not match it whole.
  for (const Refusal& r : cases) {
    const std::string error = RefusalOf(r.text);
    EXPECT_NE(error.find(r.mentions), std::string::npos) << r.text << " gave: " << error;
  }
}

TEST(BenchBuilder, PutsChipsStuckBitsAndFaultsOnTheBus) {
  // LogLimit=3 caps the bus log, and the fault NACKs the address of chip 80.
  const BenchConfig c = Parsed(
      "[Bus]\nLogLimit=3\n"
      "[Chip 41]\nModel=flash\nStuck=large:0:0x01:0\n"
      "[Chip 80]\nModel=ram\n"
      "[Fault f]\nTrigger=address\nAddress=80\nEffect=nack-address\nCount=0\n");
  I2cBus bus;
  std::string error;
  ASSERT_TRUE(BuildBench(c, bus, error)) << error;
  ASSERT_NE(bus.Chip(41), nullptr);
  EXPECT_EQ(bus.Chip(41)->Model(), "flash");
  EXPECT_EQ(bus.Chip(80)->Model(), "ram");
  EXPECT_EQ(bus.Chip(75), nullptr);
  uint8_t cell = 0;
  bus.Chip(41)->ReadMemory("large", 0, &cell, 1);
  // Bit 0 of large-flash cell 0 is stuck low, so the erased 0xFF reads 0xFE.
  EXPECT_EQ(cell, 0xFE);
  TransferRequest r;
  r.address = 80;
  r.write = {0};
  EXPECT_EQ(bus.Transfer(r).outcome, Outcome::kNackAddress);
  for (int i = 0; i < 5; ++i) bus.Transfer(r);
  // Six transfers were made but the log keeps only three entries.
  EXPECT_EQ(bus.Log().Size(), 3u);
}

TEST(BenchBuilder, StuckBitOutsideTheChipIsAnError) {
  // Offset 16 is one past a 16-byte RAM; parsing accepts it and only the builder refuses it.
  const BenchConfig c = Parsed("[Chip 41]\nModel=ram\nSize=16\nStuck=mem:16:1:1\n");
  I2cBus bus;
  std::string error;
  EXPECT_FALSE(BuildBench(c, bus, error));
  EXPECT_NE(error.find("offset 16"), std::string::npos);
}

}  // namespace
}  // namespace orvik::bench
