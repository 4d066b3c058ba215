// Injected faults show up exactly where they were armed.
#include <gtest/gtest.h>

#include "i2c_bus.h"
#include "recording_chip.h"

namespace orvik::bench::test {
namespace {

// One row of the table: a rule text and the full log it must produce.
struct FaultCase {
  const char* rule;         // fault keys as BenchArmFault takes them
  const char* expectedLog;  // the log after the fixed transfer sequence below
};

// The sequence: W 41 [01 02 03], R 41 (2), WR 41 [80] (2), W 41 [04].
const char* const kCleanLog =
    "#1 W 41 w=010203 r= ok\n"
    "#2 R 41 w= r=1011 ok\n"
    "#3 WR 41 w=80 r=1213 ok\n"
    "#4 W 41 w=04 r= ok\n";

// Each expected log differs from kCleanLog only where the rule fires. A NACKed address on transfer
// 2 means the chip is never read there, so transfer 3 still gets 0x10 0x11. Flip-bits XORs read
// byte 1 with 0x81: 0x11 ^ 0x81 = 0x90. The last two rows never fire: no chip sits at 50, and
// probability 0 never passes.
const FaultCase kCases[] = {
    {"Trigger=transfer; Transfer=2; Effect=nack-address",
     "#1 W 41 w=010203 r= ok\n#2 R 41 w= r= nack-address\n#3 WR 41 w=80 r=1011 ok\n#4 W 41 w=04 r= ok\n"},
    {"Trigger=address; Address=41; Kind=write; Count=0; Effect=nack-address",
     "#1 W 41 w= r= nack-address\n#2 R 41 w= r=1011 ok\n#3 WR 41 w=80 r=1213 ok\n#4 W 41 w= r= "
     "nack-address\n"},
    {"Trigger=address; Address=41; Kind=write; Skip=1; Effect=nack-byte; Byte=0",
     "#1 W 41 w=010203 r= ok\n#2 R 41 w= r=1011 ok\n#3 WR 41 w=80 r=1213 ok\n#4 W 41 w=04 r= nack-data@0\n"},
    {"Trigger=transfer; Transfer=1; Effect=nack-byte; Byte=2",
     "#1 W 41 w=010203 r= nack-data@2\n#2 R 41 w= r=1011 ok\n#3 WR 41 w=80 r=1213 ok\n#4 W 41 w=04 r= ok\n"},
    {"Trigger=transfer; Transfer=3; Effect=short-read; Byte=1",
     "#1 W 41 w=010203 r= ok\n#2 R 41 w= r=1011 ok\n#3 WR 41 w=80 r=12 short-read@1\n#4 W 41 w=04 r= ok\n"},
    {"Trigger=transfer; Transfer=1; Effect=drop-write",
     "#1 W 41 w=010203 r= ok dropped\n#2 R 41 w= r=1011 ok\n#3 WR 41 w=80 r=1213 ok\n#4 W 41 w=04 r= ok\n"},
    {"Trigger=always; Kind=read; Effect=flip-bits; Byte=1; Mask=0x81",
     "#1 W 41 w=010203 r= ok\n#2 R 41 w= r=1090 ok corrupted\n#3 WR 41 w=80 r=1213 ok\n#4 W 41 w=04 r= ok\n"},
    {"Trigger=address; Address=50; Count=0; Effect=nack-address", kCleanLog},
    {"Trigger=always; Probability=0; Count=0; Effect=nack-address", kCleanLog},
};

class FaultTable : public ::testing::TestWithParam<FaultCase> {};

// Attaches one recording chip at 41, parses the row's rule text, arms it, then runs the same four
// transfers every row expects.
TEST_P(FaultTable, ShowsExactlyWhereArmed) {
  I2cBus bus;
  auto c = std::make_unique<RecordingChip>();
  RecordingChip* chip = c.get();
  bus.Attach(41, std::move(c));
  KeyValues kv;
  std::string error;
  FaultRule rule;
  ASSERT_TRUE(SplitKeyValues(GetParam().rule, kv, error)) << error;
  ASSERT_TRUE(ParseFaultRule(kv, rule, error)) << error;
  ASSERT_NE(bus.ArmFault(rule, error), 0u) << error;

  bus.Transfer(WriteOf(41, {1, 2, 3}));
  bus.Transfer(ReadOf(41, 2));
  bus.Transfer(WriteReadOf(41, {0x80}, 2));
  bus.Transfer(WriteOf(41, {4}));
  EXPECT_EQ(bus.Log().Text(), GetParam().expectedLog);
  (void)chip;
}

INSTANTIATE_TEST_SUITE_P(Faults, FaultTable, ::testing::ValuesIn(kCases));

// The transfer still reports ok, yet the chip records no event at all, not even a start or a stop.
TEST(FaultInjection, DroppedWriteNeverReachesTheChip) {
  I2cBus bus;
  auto c = std::make_unique<RecordingChip>();
  RecordingChip* chip = c.get();
  bus.Attach(41, std::move(c));
  FaultRule rule;
  rule.effect = FaultEffect::kDropWrite;
  std::string error;
  bus.ArmFault(rule, error);
  EXPECT_TRUE(bus.Transfer(WriteOf(41, {9, 9})).Ok());
  EXPECT_TRUE(chip->events.empty());
}

// The fault NACKs byte index 1 on the bus side. The chip sees byte 7 and then the stop, while 8
// and 9 never reach it.
TEST(FaultInjection, NackedByteIsNotSeenByTheChip) {
  I2cBus bus;
  auto c = std::make_unique<RecordingChip>();
  RecordingChip* chip = c.get();
  bus.Attach(41, std::move(c));
  FaultRule rule;
  rule.effect = FaultEffect::kNackByte;
  rule.byte = 1;
  std::string error;
  bus.ArmFault(rule, error);
  bus.Transfer(WriteOf(41, {7, 8, 9}));
  EXPECT_EQ(chip->events, (std::vector<std::string>{"S+W", "W7", "P"}));
}

// With count 2, the rule fires on the first two writes and is then spent. Hits equals 2, and log
// entry 2, the third write, is ok.
TEST(FaultInjection, HitsAreCountedAndCountLimitsFirings) {
  I2cBus bus;
  bus.Attach(41, std::make_unique<RecordingChip>());
  FaultRule rule;
  rule.effect = FaultEffect::kNackAddress;
  rule.count = 2;
  std::string error;
  const uint32_t id = bus.ArmFault(rule, error);
  for (int i = 0; i < 4; ++i) {
    bus.Transfer(WriteOf(41, {1}));
  }
  EXPECT_EQ(bus.Faults().Hits(id), 2u);
  EXPECT_EQ(bus.Log().At(2).outcome, Outcome::kOk);
}

// Arms an unlimited rule (count 0) that NACKs the address with probability 0.3. It runs 200 writes
// and returns the log numbers of the writes that failed.
std::vector<uint64_t> FiringsWithSeed(uint64_t seed) {
  I2cBus bus;
  bus.Attach(41, std::make_unique<RecordingChip>());
  bus.Faults().SetSeed(seed);
  FaultRule rule;
  rule.effect = FaultEffect::kNackAddress;
  rule.count = 0;
  rule.probability = 0.3;
  std::string error;
  bus.ArmFault(rule, error);
  std::vector<uint64_t> fired;
  for (int i = 0; i < 200; ++i) {
    if (!bus.Transfer(WriteOf(41, {1})).Ok()) {
      fired.push_back(bus.Log().At(bus.Log().Size() - 1).number);
    }
  }
  return fired;
}

// The same seed must repeat the same firings and another seed must differ. 0.3 of 200 gives about
// 60 firings, well inside the bounds 30 to 100.
TEST(FaultInjection, ChanceFaultsRepeatWithTheSameSeed) {
  const auto a = FiringsWithSeed(7);
  EXPECT_EQ(a, FiringsWithSeed(7));
  EXPECT_NE(a, FiringsWithSeed(8));
  EXPECT_GT(a.size(), 30u);
  EXPECT_LT(a.size(), 100u);
}

// A stuck rule is handed to the chip at its address. RecordingChip accepts only area "mem", so
// "nowhere" is refused with an error naming it, and address 42 has no chip to take the rule.
TEST(FaultInjection, StuckFaultGoesToTheChip) {
  I2cBus bus;
  bus.Attach(41, std::make_unique<RecordingChip>());
  FaultRule rule;
  rule.effect = FaultEffect::kStuck;
  rule.address = 41;
  rule.area = "mem";
  std::string error;
  EXPECT_NE(bus.ArmFault(rule, error), 0u);
  rule.area = "nowhere";
  EXPECT_EQ(bus.ArmFault(rule, error), 0u);
  EXPECT_NE(error.find("nowhere"), std::string::npos);
  rule.address = 42;
  EXPECT_EQ(bus.ArmFault(rule, error), 0u);
}

}  // namespace
}  // namespace orvik::bench::test
