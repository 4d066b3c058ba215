// The demo's sample of every device type 1..21 fits the type: its HEX text parses into the
// download data of the type's own family and memory layout, the bench configuration puts a
// chip of that family and variant at 41, and the ROM family's expected memory is the chip's
// whole areas.  Numbers outside 1..21 have no sample.
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <utility>

#include "bench_config.h"
#include "demo_sample.h"
#include "flash_download_data.h"
#include "flash_layout.h"
#include "hex_file.h"
#include "rom_download_data.h"

namespace orvik {
namespace {

using demo::DemoSample;
using demo::MakeDemoSample;
using namespace flash;

int ParseInto(const McmDeviceTypeInfo& info, const std::string& hexText) {
  std::istringstream in(hexText);
  RawRecordList records;
  if (const int read = HexFile::ReadStream(in, records)) return read;
  if (info.family == kMcmDeviceFamilyRom) {
    RomLayout layout;
    layout.SetMemoryVariant(info.memoryVariant);
    layout.SetDelayVariant(info.delayVariant);
    RomDownloadData download;
    const int result = download.ConstructPages(records);
    return result != 0 ? result : download.AddEmptyPages(layout);
  }
  const FlashLayout layout(info.memoryVariant, info.delayVariant, 0xA5);
  FlashDownloadData download;
  return BuildFlashDownloadData(download, records, layout);
}

TEST(DemoSample, EveryTypeGetsASampleOfItsOwnFamilyAndLayout) {
  const char* flashVariants[] = {"", "N1", "N2_128K", "N2_256K"};
  std::set<std::pair<int, std::string>> parsed;
  for (const McmDeviceTypeInfo& info : kMcmDeviceTypes) {
    SCOPED_TRACE("type " + std::to_string(info.type));
    DemoSample sample;
    ASSERT_TRUE(MakeDemoSample(info.type, sample));
    EXPECT_EQ(sample.family, info.family);
    // Types of one memory variant share a sample: parse each text once.
    if (parsed.insert({info.memoryVariant, sample.hexText}).second) {
      EXPECT_EQ(ParseInto(info, sample.hexText), 0);
    }

    orvik::bench::BenchConfig config;
    std::string error;
    ASSERT_TRUE(orvik::bench::ParseBenchConfig(sample.benchConfig, config, error)) << error;
    ASSERT_EQ(config.chips.size(), 1u);
    EXPECT_EQ(config.chips[0].address, 41);
    if (info.family == kMcmDeviceFamilyRom) {
      EXPECT_EQ(config.chips[0].model, orvik::bench::ChipModel::kRom);
      ASSERT_EQ(sample.expectedAreas.size(), 3u);
      EXPECT_EQ(sample.expectedAreas[0].first, "program");
      EXPECT_EQ(sample.expectedAreas[0].second.size(), 0x10000u);
      EXPECT_EQ(sample.expectedAreas[1].first, "packet26");
      EXPECT_EQ(sample.expectedAreas[1].second.size(), 0x1000u);
      EXPECT_EQ(sample.expectedAreas[2].first, "character");
      EXPECT_EQ(sample.expectedAreas[2].second.size(), 2 * 0x2400u);
    } else {
      EXPECT_EQ(config.chips[0].model, orvik::bench::ChipModel::kFlash);
      EXPECT_EQ(sample.variantName, flashVariants[info.memoryVariant]);
      EXPECT_NE(sample.benchConfig.find("Variant=" + sample.variantName + "\n"), std::string::npos);
      EXPECT_TRUE(sample.expectedAreas.empty());
    }
  }
}

TEST(DemoSample, NumbersOutsideTheTypesHaveNone) {
  DemoSample sample;
  for (int type : {-1, 0, 22, 100}) EXPECT_FALSE(MakeDemoSample(type, sample)) << type;
}

}  // namespace
}  // namespace orvik
