// The loader slave at level 2 (the bench's test loader running in the 8051 core, wired to
// the scaler) against level 1 (behavioural): whole loader runs, the same replies and the
// same flash contents.
#include <gtest/gtest.h>

#include <random>

#include "ihx_image.h"
#include "scaler_bench.h"

namespace orvik::bench::test {
namespace {

using Bytes = std::vector<uint8_t>;

std::vector<uint8_t> TestLoader(char variant) {
  return ReadIhxImage(std::string(ORVIK_TEST_LOADER_DIR) + "/bench_test_loader_" + variant + ".ihx");
}

// One bench with a running loader of the given level.
struct LoaderRun {
  ScalerBench bench;
  LoaderRun(char variant, unsigned level, const std::string& extra)
      : bench("[Chip 0x4B]\nModel=scaler\nVariant=" + std::string(1, variant) +
              "\nLoader=" + std::to_string(level) + "\n" + extra) {
    const Bytes image = TestLoader(variant);
    EXPECT_GT(image.size(), 100u);
    EXPECT_TRUE(bench.Upload(image));
  }
  // The alive answer as the library waits for it.
  bool Alive() {
    for (int i = 0; i < 4095; ++i) {
      const TransferResult r = bench.Read(kLoaderSlaveAddress, 1);
      if (r.Ok() && r.read == Bytes{'l'}) return true;
    }
    return false;
  }
};

// A message and the reply length it gets (0: none).
struct Exchange {
  Bytes message;
  size_t reply;
};

std::vector<Bytes> RunBoth(char variant, const std::string& extra, const std::vector<Exchange>& script,
                           Bytes* flash1 = nullptr, Bytes* flash2 = nullptr) {
  LoaderRun one(variant, 1, extra), two(variant, 2, extra);
  EXPECT_TRUE(one.Alive());
  EXPECT_TRUE(two.Alive());
  std::vector<Bytes> replies;
  for (size_t i = 0; i < script.size(); ++i) {
    const Exchange& x = script[i];
    if (x.reply == 0) {
      one.bench.Write(kLoaderSlaveAddress, x.message);
      two.bench.Write(kLoaderSlaveAddress, x.message);
      continue;
    }
    const Bytes r1 = one.bench.Ask(x.message, x.reply);
    const Bytes r2 = two.bench.Ask(x.message, x.reply);
    EXPECT_EQ(r1, r2) << "message " << i << " (command " << char(x.message.at(1)) << ")";
    EXPECT_EQ(r1.size(), x.reply) << "message " << i;
    replies.push_back(r1);
  }
  const Bytes f1 = one.bench.Flash(0, 0x40000), f2 = two.bench.Flash(0, 0x40000);
  EXPECT_TRUE(f1 == f2) << "the flash contents differ";
  if (flash1) *flash1 = f1;
  if (flash2) *flash2 = f2;
  return replies;
}

Bytes RandomBytes(std::mt19937& rng, size_t n, bool allowErased = true) {
  Bytes b(n);
  for (uint8_t& v : b) {
    v = static_cast<uint8_t>(rng());
    if (!allowErased && v == 0xFF) v = 0x7E;
  }
  return b;
}

class LoaderLevels : public ::testing::TestWithParam<char> {};

TEST_P(LoaderLevels, WholeRunsAgree) {
  std::mt19937 rng(7);
  std::vector<Exchange> script{{{0x02, 't', 2}, 2}};
  uint32_t address = 0;
  Bytes image(0x40000, 0xFF);
  for (size_t n : {244u, 1u, 16u, 11u, 12u, 17u, 27u, 28u, 100u, 243u, 244u}) {
    const Bytes data = RandomBytes(rng, n);
    std::copy(data.begin(), data.end(), image.begin() + address);
    script.push_back({ScalerBench::Block(address, data), 5});
    address += static_cast<uint32_t>(n) + 3;
  }
  // Across a 64 KB boundary and at the top of the address lines.
  for (uint32_t a : {0xFFF0u, 0x3FF10u}) {
    const Bytes data = RandomBytes(rng, 240);
    std::copy(data.begin(), data.end(), image.begin() + a);
    script.push_back({ScalerBench::Block(a, data), 5});
  }
  script.push_back({{0x04, 'f', 0x03, 0xFF, 0x10, 0x00}, 5});  // end of data
  for (uint32_t a : {0u, 0x100u, 0xFFE0u, 0x3FFF0u}) {
    script.push_back({ScalerBench::ReadMessage(a, 31), 32});
    script.push_back({ScalerBench::ReadMessage(a, 28), 29});
  }
  Bytes flash;
  const std::vector<Bytes> replies = RunBoth(GetParam(), "ProgramUs=1\n", script, &flash);
  EXPECT_TRUE(flash == image) << "both levels programmed what was sent";
  for (size_t i = 1; i < 15; ++i) {
    ASSERT_EQ(replies[i].size(), 5u);
    EXPECT_EQ(replies[i][1], 0) << "no error";
    EXPECT_EQ(replies[i][2], 1) << "acknowledged";
  }
}

TEST_P(LoaderLevels, RefusedBlocksRunLengthAndOddMessagesAgree) {
  Bytes wrongCheck = ScalerBench::Block(0x200, {1, 2, 3, 4, 5, 6, 7, 8});
  wrongCheck.back() ^= 0x40;
  Bytes wrongLength = ScalerBench::Block(0x300, Bytes(20, 0x33));
  wrongLength[0] = 30;  // claims more bytes than come
  RunBoth(GetParam(), "ProgramUs=1\n",
          {{wrongCheck, 5},
           {ScalerBench::Block(0x210, {9, 9}), 5},
           {wrongLength, 5},
           {ScalerBench::Block(0x400, {3, 0xAA, 1, 0xBB, 0, 0x11, 0x22}, 'l'), 5},
           {ScalerBench::Block(0x500, {200, 0x5A, 0, 0x01}, 'l'), 5},
           {{0x05, 'x', 0, 0, 0, 0}, 0},
           {{0x02, 't', 2}, 2},
           {{0x04, 'f', 0, 5, 0, 0}, 5},
           {ScalerBench::ReadMessage(0x400, 31), 32},
           {ScalerBench::ReadMessage(0x500, 31), 32},
           {ScalerBench::ReadMessage(0x200, 0), 1}});
}

TEST_P(LoaderLevels, FlashFaultsAndTypesAgree) {
  const std::vector<Exchange> script{
      {{0x02, 't', 2}, 2},
      {ScalerBench::Block(0x20, {0, 0, 0, 0}), 5},
      {ScalerBench::Block(0x40, {0x12, 0x34}), 5},
      {ScalerBench::Block(0x60, {0x00}), 5},
      {{0x02, 't', 1}, 2},  // SST takes no 0x555/0x2AA commands
      {ScalerBench::Block(0x80, {0x00, 0x01}), 5},
      {ScalerBench::Block(0x90, {0xFF, 0x02}), 5},
      // The end of data waits until the loader has given the block up; a type sent while
      // the core still retries would meet it at a moment that depends on the timing.
      {{0x04, 'f', 0, 0, 0x90, 0}, 5},
      {{0x02, 't', 9}, 2},
      {ScalerBench::Block(0xA0, {0x00}), 5},
      {{0x04, 'f', 0, 0, 0xA0, 0}, 5},
  };
  const std::vector<Bytes> replies =
      RunBoth(GetParam(), "ProgramUs=1\nSlowBytes=0x21:3, 0x41:40\nStuck=flash:0x60:0x01:1\n", script);
  ASSERT_EQ(replies.size(), 11u);
  EXPECT_EQ(replies[2][4], 8) << "two more programs of the slow byte, four writes each";
  EXPECT_EQ(replies[3][1], 0) << "the byte needing 40 pulses gets them before the counter passes 0xF0";
  EXPECT_GT(replies[5][1], 0xF0) << "the stuck bit at 0x60 gives its block up";
  EXPECT_EQ(replies[10][1], 0xF1) << "a given-up byte stays the one compared: later blocks fail too";
}

TEST_P(LoaderLevels, UnsupportedTypeAgrees) {
  const std::vector<Bytes> replies = RunBoth(GetParam(), "ProgramUs=1\n",
                                             {{{0x02, 't', 9}, 2},
                                              {ScalerBench::Block(0x10, {0x00, 0x01}), 5},
                                              {ScalerBench::Block(0x20, {0x02}), 5},
                                              {{0x04, 'f', 0, 0, 0x20, 0}, 5}});
  EXPECT_EQ(replies[0], (Bytes{'r', 9}));
  EXPECT_EQ(replies[2][1], 0x55);
  EXPECT_EQ(replies[3][1], 0x55);
}

TEST_P(LoaderLevels, RealisticFlashTimingProgramsTheSameContents) {
  // With the chip's own busy time the core reads back while the chip is still busy: the
  // rewrite counters differ from level 1, the contents and the error flags do not.
  std::mt19937 rng(3);
  LoaderRun two(GetParam(), 2, "Flash=AM29LV010B\n");
  ASSERT_TRUE(two.Alive());
  ASSERT_EQ(two.bench.Ask({0x02, 't', 1}, 2), (Bytes{'r', 1}));
  Bytes image(0x800, 0xFF);
  for (uint32_t a = 0; a < image.size(); a += 244) {
    const Bytes data = RandomBytes(rng, std::min<size_t>(244, image.size() - a));
    std::copy(data.begin(), data.end(), image.begin() + a);
    const Bytes r = two.bench.Ask(ScalerBench::Block(a, data), 5);
    ASSERT_EQ(r.size(), 5u);
    EXPECT_EQ(r[1], 0);
    EXPECT_EQ(r[2], 1);
  }
  EXPECT_EQ(two.bench.Ask({0x04, 'f', 0, 0x07, 0xA8, 0}, 5)[1], 0);
  EXPECT_TRUE(two.bench.Flash(0, image.size()) == image);
}

INSTANTIATE_TEST_SUITE_P(Variants, LoaderLevels, ::testing::Values('c', 'm'));

TEST(TestLoaderStart, SetsTheScalerUpAsEachVariantDoes) {
  for (char variant : {'c', 'm'}) {
    LoaderRun run(variant, 2, "");
    ASSERT_TRUE(run.Alive());
    BenchChip* chip = run.bench.bus.Chip(kIsp);
    uint8_t regs[3] = {};
    chip->ReadMemory("registers", 0xF9, regs, 3);
    uint8_t sfr[128] = {};
    chip->ReadMemory("sfr", 0, sfr, sizeof sfr);
    EXPECT_EQ(sfr[0xCA - 0x80], 0x67);
    EXPECT_EQ(sfr[0xC9 - 0x80], 0x45);
    if (variant == 'c') {
      EXPECT_EQ(regs[0], 0xC9) << "read through the indirect port, AND 0xCF";
      EXPECT_EQ(regs[1], 1);
      EXPECT_EQ(regs[2], 1);
    } else {
      EXPECT_EQ(regs[0], 0xC9);
      EXPECT_EQ(regs[1], 0);
    }
    uint8_t type = 0;
    chip->ReadMemory("iram", 0x30, &type, 1);
    EXPECT_EQ(type, 2) << "the addressing type starts as 2";
  }
}

}  // namespace
}  // namespace orvik::bench::test

namespace orvik::bench::test {
namespace {

TEST(ScalerCoreWiring, IndirectPortValueComesAFewCyclesAfterTheStart) {
  ScalerBench b("[Chip 0x4B]\nModel=scaler\nVariant=c\nLoader=2\n");
  // mov 0xC3,#0x80; mov 0xC2,#0xF9; mov a,0xC1; mov 0x30,a; jnb 0xC2,$; mov a,0xC1; mov 0x31,a; sjmp $
  ASSERT_TRUE(b.Upload({0x75, 0xC3, 0x80, 0x75, 0xC2, 0xF9, 0xE5, 0xC1, 0xF5, 0x30, 0x30, 0xC2, 0xFD, 0xE5,
                        0xC1, 0xF5, 0x31, 0x80, 0xFE}));
  b.Read(kIsp, 1);  // bus time passes: the core runs
  uint8_t iram[2] = {};
  b.bus.Chip(kIsp)->ReadMemory("iram", 0x30, iram, 2);
  EXPECT_EQ(iram[0], 0x00) << "read before the ready bit: the old value";
  EXPECT_EQ(iram[1], 0xF9) << "after waiting: the register (0x80F9 starts as 0xF9)";
}

TEST(ScalerCoreWiring, FlashPinsFollowTheStrobes) {
  ScalerBench b("[Chip 0x4B]\nModel=scaler\nVariant=m\nLoader=2\nProgramUs=0\n");
  const uint8_t zero = 0x00;
  b.bus.Chip(kIsp)->WriteMemory("flash", 0x2ABCD, &zero, 1);
  // Read 0x2ABCD: setb P3.6; mov 0xF3,#0; mov 0xF4,#0xCD; mov P2,#0xAB; setb P1.3; clr P1.2;
  // clr P3.7; mov a,P0; setb P3.7; mov 0x30,a; then write 0x5A at the same address without
  // a command (the chip ignores it): mov 0xF3,#1; clr P3.6; mov P0,#0x5A; setb P3.6; sjmp $
  ASSERT_TRUE(b.Upload({0xD2, 0xB6, 0x75, 0xF3, 0x00, 0x75, 0xF4, 0xCD, 0x75, 0xA0, 0xAB, 0xD2,
                        0x93, 0xC2, 0x92, 0xC2, 0xB7, 0xE5, 0x80, 0xD2, 0xB7, 0xF5, 0x30, 0x75,
                        0xF3, 0x01, 0xC2, 0xB6, 0x75, 0x80, 0x5A, 0xD2, 0xB6, 0x80, 0xFE}));
  b.Read(kIsp, 1);
  uint8_t value = 0xEE;
  b.bus.Chip(kIsp)->ReadMemory("iram", 0x30, &value, 1);
  EXPECT_EQ(value, 0x00);
  EXPECT_NE(b.ScalerAt().Info().find("flash-writes=1 flash-reads=1"), std::string::npos)
      << b.ScalerAt().Info();
}

}  // namespace
}  // namespace orvik::bench::test
