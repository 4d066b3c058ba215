// Whole loader runs through the shipped Ardo_Ifc_Vex.dll, the real vexapi32.dll and the bench's
// scaler: flash, verify and blank check with the library's own LOADERC and LOADERMM images,
// once on the 8051 core running the uploaded image (level 2) and once on the behavioural
// loader (level 1).  Both give the same results, the same replies and the same flash.

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "hex_records.h"
#include "scaler_fixture.h"

namespace orvik::extflash::test {
namespace {

constexpr std::uint8_t kLoaderSlave = 0x37;
constexpr std::uint32_t kScaler = 0x4B;

std::vector<std::int32_t> g_progress;
void ORVIK_PROGRESS_CALL RecordProgress(std::int32_t address) {
  g_progress.push_back(address);
}

struct Outcome {
  std::uint8_t init = 0xFF;
  std::int32_t flash = -1, blank = -1;
  std::uint16_t verify = 0xFFFF;
  std::vector<std::int32_t> progress;
  std::vector<std::vector<std::uint8_t>> replies;  // loader replies as the library took them
  std::vector<std::uint8_t> memory;
};

class LoaderRunTest : public ScalerFixture, public ::testing::WithParamInterface<char> {
 protected:
  // 0x000..0x3FF data, a run of twelve erased bytes, data to 0x7FF, an erased gap, a block at
  // 0x1000 that crosses a 244-byte block boundary.
  static std::string ImageText() {
    std::mt19937 rng(5);
    auto data = [&](std::size_t n) {
      std::vector<std::uint8_t> b(n);
      for (auto& v : b) v = static_cast<std::uint8_t>(rng() % 0xFF);
      return b;
    };
    std::string text;
    for (std::uint16_t at = 0; at < 0x800; at += 16) {
      std::vector<std::uint8_t> b = data(16);
      if (at == 0x400) std::fill(b.begin(), b.begin() + 12, 0xFF);
      text += HexRecord(0, at, b);
    }
    for (std::uint16_t at = 0x1000; at < 0x1200; at += 16) text += HexRecord(0, at, data(16));
    return text + EndRecord();
  }

  Outcome Run(int level) {
    Outcome o;
    const std::string config =
        "[Bus]\nMinBitrate=1000\nMaxBitrate=1000000\n[Chip 0x4B]\nModel=scaler\nVariant=" +
        std::string(1, GetParam()) + "\nFlash=SST39VF020\nLoader=" + std::to_string(level) + "\n";
    EXPECT_TRUE(bench_.LoadConfig(config)) << bench_.LastError();
    if (ardo_ && ardo_->Ok()) ardo_->Exit();
    ardo_.reset();  // a fresh library: nothing uploaded yet
    ardo_ = std::make_unique<ArdoLibrary>();
    EXPECT_TRUE(ardo_->Ok());
    o.init = Init(0x96);
    EXPECT_EQ(ardo_->SetDevice(GetParam()), 0);
    WriteProgramFile("image.hex", ImageText());
    std::int32_t count = 0;
    std::uint32_t highest = 0;
    EXPECT_EQ(ardo_->ReadHexFile((ProgramFolder() + "image.hex").c_str(), &count, &highest), 0);
    g_progress.clear();
    ardo_->SetProgressCallback(&RecordProgress);
    bench_.ResetLog();
    o.flash = ardo_->FlashLoader();
    o.verify = ardo_->VerifyLoader();
    o.blank = ardo_->VerifyEraseLoader(1);
    o.progress = g_progress;
    for (std::uint32_t i = 0; i < bench_.LogCount(); ++i) {
      orvik::bench::BenchLogEntry e{};
      if (!bench_.LogEntryAt(i, e) || e.kind != 2 || e.address != kLoaderSlave || e.outcome != 0) continue;
      std::vector<std::uint8_t> r = bench_.LogBytes(i, true);
      if (r.empty() || r[0] != 'r') continue;
      if (r.size() == 5) r.pop_back();  // the rewrite counter depends on the core's timing
      o.replies.push_back(r);
    }
    o.memory = bench_.ReadMemory(kScaler, "flash", 0, 0x2000);
    return o;
  }
};

TEST_P(LoaderRunTest, TheShippedImagesOnTheCoreMatchTheBehaviouralLoader) {
  const Outcome two = Run(2);
  const Outcome one = Run(1);
  EXPECT_EQ(two.init, 0);
  EXPECT_EQ(two.flash, 0);
  EXPECT_EQ(two.verify, 0);
  EXPECT_EQ(two.blank, 111);  // the flash is not blank any more
  EXPECT_EQ(one.flash, two.flash);
  EXPECT_EQ(one.verify, two.verify);
  EXPECT_EQ(one.blank, two.blank);
  EXPECT_EQ(one.progress, two.progress);
  EXPECT_EQ(one.replies, two.replies);
  EXPECT_GT(two.replies.size(), 20u);
  EXPECT_TRUE(one.memory == two.memory) << "the flash contents differ";
  // What the image says is in the flash.
  std::int32_t count = 0;
  std::uint32_t highest = 0;
  ASSERT_EQ(ardo_->ReadHexFile((ProgramFolder() + "image.hex").c_str(), &count, &highest), 0);
  EXPECT_EQ(highest, 0x11FFu);
  EXPECT_EQ(two.memory[0x400], 0xFF);
  EXPECT_NE(two.memory[0x40C], 0xFF);
  EXPECT_EQ(two.memory[0x0C00], 0xFF);
}

INSTANTIATE_TEST_SUITE_P(Variants, LoaderRunTest, ::testing::Values('c', 'm'),
                         [](const auto& info) { return std::string(1, info.param); });

}  // namespace
}  // namespace orvik::extflash::test
