// The shipped loader programs (LOADERC, LOADERMM as built) uploaded through the scaler's ISP
// slave and run by the test bench's 8051 core (level 2), with every flash chip family the bench
// knows; and the same message scripts on level 2 and on the behavioural loader (level 1).

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "jedec_flash_family.h"
#include "loader_image.h"
#include "loader_protocol.h"
#include "scaler_bench.h"

namespace orvik::loadertest {
namespace {

using bench::test::ScalerBench;
using Bytes = std::vector<uint8_t>;

Bytes ShippedImage(char variant) {
  const LoaderImage image = ReadLoaderHexFile(variant == 'c' ? ORVIK_LOADER_HEX_C : ORVIK_LOADER_HEX_M);
  EXPECT_EQ(image.error, "");
  return image.bytes;
}

// A scaler on the bench with a loader started the way the library starts it.
struct LoaderOnBench {
  ScalerBench bench;
  int type = 0;  // the addressing type the identification found

  LoaderOnBench(char variant, int level, const std::string& family, const std::string& extra = "")
      : bench("[Chip 0x4B]\nModel=scaler\nVariant=" + std::string(1, variant) + "\nFlash=" + family +
              "\nLoader=" + std::to_string(level) + "\n" + extra) {
    EXPECT_TRUE(bench.EnterIsp());
    bench.BeginFlashAccess();
    type = bench.Identify();
    EXPECT_TRUE(bench.Upload(ShippedImage(variant)));
  }
  bool Alive() {
    for (int i = 0; i < 4095; ++i) {
      if (bench.Read(bench::kLoaderSlaveAddress, 1).read == Bytes{'l'}) return true;
    }
    return false;
  }
  Bytes Ask(const Bytes& message, size_t reply) { return bench.Ask(message, reply); }
  // A message whose write the slave may cut short (more than its buffer holds).
  Bytes AskAnyway(const Bytes& message, size_t reply) {
    bench.Write(bench::kLoaderSlaveAddress, message);
    for (int i = 0; i < 4095; ++i) {
      const auto r = bench.Read(bench::kLoaderSlaveAddress, reply);
      if (r.Ok() && !r.read.empty() && r.read[0] == 'r') return r.read;
    }
    return {};
  }
  Bytes Block(uint32_t address, const Bytes& data, char command = 'f') {
    return Ask(ScalerBench::Block(address, data, command), 5);
  }
  Bytes EndOfData(uint32_t address) { return Ask(ScalerBench::Block(address, {}), 5); }
};

Bytes RandomBytes(std::mt19937& rng, size_t n) {
  Bytes b(n);
  for (auto& v : b) v = static_cast<uint8_t>(rng() % 0xFF);  // no erased bytes
  return b;
}

// ---- every family, both variants ------------------------------------------------------------

struct FamilyCase {
  char variant;
  std::string family;
};

class LoaderFamilyTest : public ::testing::TestWithParam<FamilyCase> {};

TEST_P(LoaderFamilyTest, ProgramsAndReadsBackThroughTheLoader) {
  const FamilyCase& p = GetParam();
  LoaderOnBench run(p.variant, 2, p.family);
  ASSERT_GE(run.type, 1) << "not identified";
  ASSERT_TRUE(run.Alive());
  const uint8_t type = static_cast<uint8_t>(run.type);
  EXPECT_EQ(run.Ask({0x02, 't', type}, 2), (Bytes{'r', type}));

  const uint32_t size = bench::JedecFlashFamilyByName(p.family)->bytes;
  const uint32_t base = (size > 0x20000 ? 0x20000 : size) - 300;  // crosses a 64 KB line
  std::mt19937 rng(static_cast<unsigned>(size + p.variant));
  const Bytes data = RandomBytes(rng, 600 > size - base ? size - base : 600);
  uint32_t last = base;
  for (size_t at = 0; at < data.size(); at += 244) {
    const size_t n = std::min<size_t>(244, data.size() - at);
    last = base + static_cast<uint32_t>(at);
    const Bytes r = run.Block(last, Bytes(data.begin() + at, data.begin() + at + n));
    ASSERT_EQ(r.size(), 5u) << at;
    EXPECT_EQ(r[0], 'r');
    EXPECT_EQ(r[1], 0) << "error counter, block at " << at;
    EXPECT_EQ(r[2], 1) << "acknowledge, block at " << at;
  }
  const Bytes end = run.EndOfData(last);
  ASSERT_EQ(end.size(), 5u);
  EXPECT_EQ(end[1], 0);
  EXPECT_EQ(run.bench.Flash(base, data.size()), data);

  const Bytes read = run.Ask(ScalerBench::ReadMessage(base + 17, 31), 32);
  ASSERT_EQ(read.size(), 32u);
  EXPECT_EQ(Bytes(read.begin() + 1, read.end()), Bytes(data.begin() + 17, data.begin() + 48));
}

std::vector<FamilyCase> AllFamilies() {
  std::vector<FamilyCase> cases;
  for (char v : {'c', 'm'}) {
    for (const auto& f : bench::JedecFlashFamilies()) cases.push_back({v, f.name});
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Families, LoaderFamilyTest, ::testing::ValuesIn(AllFamilies()),
                         [](const auto& info) {
                           std::string name = std::string(1, info.param.variant) + "_" + info.param.family;
                           for (char& c : name) {
                             if (!isalnum(static_cast<unsigned char>(c))) c = '_';
                           }
                           return name;
                         });

// ---- the edge cases, level 2 against level 1 ------------------------------------------------

class LoaderLevelsTest : public ::testing::TestWithParam<char> {};

// Replies compared without their last byte (the rewrite counter, which depends on how soon
// the core reads a byte back, and which the library does not look at).
Bytes Significant(Bytes reply) {
  if (reply.size() == 5) reply.pop_back();
  return reply;
}

TEST_P(LoaderLevelsTest, EdgeCasesGiveTheSameRepliesAndFlash) {
  const char v = GetParam();
  // Bit 0 of flash byte 0x305 keeps 1: the last data block is given up there.
  const std::string faults = "Stuck=flash:0x305:0x01:1\n";
  LoaderOnBench one(v, 1, "SST39VF020", faults), two(v, 2, "SST39VF020", faults);
  ASSERT_TRUE(one.Alive());
  ASSERT_TRUE(two.Alive());
  std::mt19937 rng(7);
  const Bytes a = RandomBytes(rng, 244), b = RandomBytes(rng, 100);
  Bytes bad = RandomBytes(rng, 8);
  Bytes stuck = RandomBytes(rng, 16);
  stuck[5] = 0x10;
  const std::vector<Bytes> script = {
      {0x02, 't', 2},
      ScalerBench::Block(0x100, a),  // reply: before any programming
      ScalerBench::Block(0x1F4, b),  // reply: the first block's outcome
      [&] {
        Bytes m = ScalerBench::Block(0x400, bad);
        m.back() ^= 0x01;  // wrong check byte: acknowledge 0, nothing programmed
        return m;
      }(),
      ScalerBench::Block(0x280, {3, 0x11, 2, 0x22, 0, 0x33}, 'l'),
      ScalerBench::Block(0x300, stuck),
      ScalerBench::Block(0x300, {}),  // end of data: the given-up block shows here
      ScalerBench::ReadMessage(0x100, 31),
  };
  const size_t lengths[] = {2, 5, 5, 5, 5, 5, 5, 32};
  for (size_t i = 0; i < script.size(); ++i) {
    const Bytes r1 = one.Ask(script[i], lengths[i]), r2 = two.Ask(script[i], lengths[i]);
    ASSERT_EQ(r2.size(), lengths[i]) << "message " << i;
    EXPECT_EQ(Significant(r1), Significant(r2)) << "message " << i;
    if (i == 3) {
      EXPECT_EQ(r2[2], 0) << "wrong check byte acknowledged";
    }
    if (i == 6) {
      EXPECT_EQ(r2[1], 0xF1) << "give-up not reported";
    }
  }
  EXPECT_EQ(two.bench.Flash(0x280, 6), (Bytes{0x11, 0x11, 0x11, 0x22, 0x22, 0x33}));
  EXPECT_EQ(two.bench.Flash(0x400, 8), Bytes(8, 0xFF));
  EXPECT_TRUE(one.bench.Flash(0, 0x40000) == two.bench.Flash(0, 0x40000)) << "the flash contents differ";
}

TEST_P(LoaderLevelsTest, TypeThreeUnlocksAt0AAAAnd0555) {
  // A byte-mode chip decodes A10..A-1: it takes only the 0xAAA/0x555 unlock addresses.
  LoaderOnBench run(GetParam(), 2, "AM29LV200BT");
  ASSERT_EQ(run.type, 3);
  ASSERT_TRUE(run.Alive());
  EXPECT_EQ(run.Ask({0x02, 't', 1}, 2), (Bytes{'r', 1}));
  run.Block(0x40, {0x5A});
  EXPECT_GT(run.EndOfData(0x40).at(1), 0xF0) << "programmed with the wrong unlock addresses";
  EXPECT_EQ(run.Ask({0x02, 't', 3}, 2), (Bytes{'r', 3}));
  run.Block(0x41, {0xA5});
  EXPECT_EQ(run.EndOfData(0x41).at(1), 0);
  EXPECT_EQ(run.bench.Flash(0x40, 2), (Bytes{0xFF, 0xA5}));
}

// ---- input the loader must survive (level 2 only: level 1 keeps to the plain rules) ----------

TEST_P(LoaderLevelsTest, GivenUpOrUnsupportedBlockDoesNotBlockTheNext) {
  LoaderOnBench run(GetParam(), 2, "SST39VF020", "Stuck=flash:0x05:0x80:1\n");
  ASSERT_TRUE(run.Alive());
  run.Ask({0x02, 't', 2}, 2);
  Bytes first(16, 0x12);
  EXPECT_EQ(run.Block(0x00, first).at(1), 0);
  const Bytes second{1, 2, 3, 4, 5, 6, 7, 8};
  EXPECT_EQ(run.Block(0x100, second).at(1), 0xF1);
  EXPECT_EQ(run.EndOfData(0x100).at(1), 0);
  EXPECT_EQ(run.bench.Flash(0x100, 8), second);

  EXPECT_EQ(run.Ask({0x02, 't', 4}, 2), (Bytes{'r', 4}));
  run.Block(0x200, {0x77});
  EXPECT_EQ(run.EndOfData(0x200).at(1), 0x55);
  EXPECT_EQ(run.bench.Flash(0x200, 1), Bytes{0xFF});
  run.Ask({0x02, 't', 2}, 2);
  run.Block(0x201, {0x66});
  EXPECT_EQ(run.EndOfData(0x201).at(1), 0);
  EXPECT_EQ(run.bench.Flash(0x201, 1), Bytes{0x66});
}

TEST_P(LoaderLevelsTest, MessagesThatDoNotFitTheirLengthAreNotStored) {
  LoaderOnBench run(GetParam(), 2, "SST39VF020");
  ASSERT_TRUE(run.Alive());
  run.Ask({0x02, 't', 2}, 2);
  EXPECT_EQ(run.Ask({0x03, 'f', 0x00, 0x10, 0x00, 0x00}, 5).at(2), 0) << "length below 4";
  std::mt19937 rng(3);
  const Bytes a = RandomBytes(rng, 200), b = RandomBytes(rng, 240);
  EXPECT_EQ(run.Block(0x1000, a).at(2), 1);
  EXPECT_EQ(run.Block(0x2000, b).at(2), 1);
  Bytes overlong = ScalerBench::Block(0x3000, RandomBytes(rng, 300));
  overlong[0] = 8;  // says 4 data bytes
  EXPECT_EQ(run.AskAnyway(overlong, 5).at(2), 0) << "data beyond the length";
  EXPECT_EQ(run.EndOfData(0x2000).at(1), 0);
  EXPECT_EQ(run.bench.Flash(0x1000, a.size()), a);
  EXPECT_EQ(run.bench.Flash(0x2000, b.size()), b);
  EXPECT_EQ(run.bench.Flash(0x3000, 8), Bytes(8, 0xFF));
  EXPECT_EQ(run.bench.Flash(0x1000 - 1, 1), Bytes{0xFF});
}

TEST_P(LoaderLevelsTest, ShortTypeMessageChangesNothing) {
  LoaderOnBench run(GetParam(), 2, "SST39VF020");
  ASSERT_TRUE(run.Alive());
  EXPECT_EQ(run.Ask({0x01, 't'}, 2), (Bytes{'r', 2}));
  EXPECT_EQ(run.Ask({0x02, 't'}, 2), (Bytes{'r', 2}));
  run.Block(0x10, {0xA5});
  EXPECT_EQ(run.EndOfData(0x10).at(1), 0);
  EXPECT_EQ(run.bench.Flash(0x10, 1), Bytes{0xA5});
}

INSTANTIATE_TEST_SUITE_P(Variants, LoaderLevelsTest, ::testing::Values('c', 'm'),
                         [](const auto& info) { return std::string(1, info.param); });

}  // namespace
}  // namespace orvik::loadertest
