// The scaler's section of bench.cfg.
#include <gtest/gtest.h>

#include "bench_builder.h"
#include "bench_config.h"

namespace orvik::bench {
namespace {

// The first parse gives only Model=scaler to check the defaults. The second sets every scaler key,
// and that result is then built into a bus.
TEST(ScalerConfig, DefaultsAndEveryKey) {
  BenchConfig c;
  std::string error;
  ASSERT_TRUE(ParseBenchConfig("[Chip 0x4A]\nModel=scaler\n", c, error)) << error;
  const ScalerSettings& d = c.chips[0].scaler;
  EXPECT_EQ(d.variant, 'c');
  EXPECT_EQ(d.ispKey, kDefaultScalerIspKey);
  EXPECT_EQ(d.detectAddress, 0x3A);
  EXPECT_EQ(d.detectByte, 'C');
  EXPECT_STREQ(d.flash.family->name, "SST39VF020");
  EXPECT_EQ(d.loaderLevel, 1u);

  // ProgramUs, SectorEraseUs and ChipEraseUs are given in microseconds and stored in nanoseconds,
  // so 5 becomes 5000. DetectAddress=none is stored as -1.
  ASSERT_TRUE(ParseBenchConfig(
      "[Chip 0x48]\nModel=scaler\nVariant=m\nIspKey=0x01 2 0x03 4\nDetectAddress=none\nFlash=s29al008d\n"
      "Loader=2\nCoreCycleNs=83\nProgramUs=5\nSectorEraseUs=6\nChipEraseUs=7\nWrongId=0x33\n"
      "EraseNeverEnds=1\nSlowBytes=0x10:2, 0x11:5\nStuck=flash:1:0x80:0\n",
      c, error))
      << error;
  const ScalerSettings& s = c.chips[0].scaler;
  EXPECT_EQ(s.variant, 'm');
  EXPECT_EQ(s.ispKey, (std::array<uint8_t, 4>{1, 2, 3, 4}));
  EXPECT_EQ(s.detectAddress, -1);
  // With Variant=m and no DetectByte key, the detect byte follows the variant: 'V' here, against
  // 'C' for the default variant c.
  EXPECT_EQ(s.detectByte, 'V');
  EXPECT_STREQ(s.flash.family->name, "S29AL008D");
  EXPECT_EQ(s.loaderLevel, 2u);
  EXPECT_EQ(s.coreCycleNs, 83u);
  EXPECT_EQ(s.flash.programNs, 5000);
  EXPECT_EQ(s.flash.sectorEraseNs, 6000);
  EXPECT_EQ(s.flash.chipEraseNs, 7000);
  EXPECT_EQ(s.flash.faults.wrongManufacturer, 0x33);
  EXPECT_TRUE(s.flash.faults.eraseNeverEnds);
  EXPECT_EQ(s.flash.faults.slowBytes, (std::map<uint32_t, unsigned>{{0x10, 2}, {0x11, 5}}));
  ASSERT_EQ(c.chips[0].stuck.size(), 1u);

  // The build places the ISP slave at 0x48 and a second chip at 0x37, while 0x38 stays empty.
  // Stuck=flash:1:0x80:0 holds bit 0x80 of flash byte 1 at 0, so a byte that would read 0xFF reads
  // 0x7F through 0x37.
  I2cBus bus;
  ASSERT_TRUE(BuildBench(c, bus, error)) << error;
  EXPECT_NE(bus.Chip(0x48), nullptr);
  EXPECT_NE(bus.Chip(0x37), nullptr);
  EXPECT_EQ(bus.Chip(0x38), nullptr);
  uint8_t b = 0;
  EXPECT_EQ(bus.Chip(0x37)->ReadMemory("flash", 1, &b, 1), 1u);
  EXPECT_EQ(b, 0x7F) << "the stuck bit is armed in the scaler's flash";
}

// Each text must fail to parse with a message. The last two show that another chip may not take
// the loader slave's address or the detection device's address, whichever section comes first.
TEST(ScalerConfig, RefusesWhatDoesNotFit) {
  for (const char* text : {
           "[Chip 0x47]\nModel=scaler\n",                          // not an ISP slave address
           "[Chip 0x4B]\nModel=scaler\nVariant=x\n",               //
           "[Chip 0x4B]\nModel=scaler\nIspKey=1 2 3\n",            // three bytes
           "[Chip 0x4B]\nModel=scaler\nIspKey=1 2 3 256\n",        //
           "[Chip 0x4B]\nModel=scaler\nDetectAddress=0x3C\n",      //
           "[Chip 0x4B]\nModel=scaler\nFlash=NoSuchChip\n",        //
           "[Chip 0x4B]\nModel=scaler\nLoader=3\n",                //
           "[Chip 0x4B]\nModel=scaler\nSlowBytes=0x10:1\n",        // one pulse is normal
           "[Chip 0x4B]\nModel=scaler\nEntryCode=0xA5\n",          // a TV chip's key
           "[Chip 0x4B]\nModel=scaler\n[Chip 0x37]\nModel=ram\n",  // the loader slave's address
           "[Chip 0x3B]\nModel=ram\n[Chip 0x4B]\nModel=scaler\n",  // the detection device's address
       }) {
    BenchConfig c;
    std::string error;
    EXPECT_FALSE(ParseBenchConfig(text, c, error)) << text;
    EXPECT_FALSE(error.empty());
  }
}

}  // namespace
}  // namespace orvik::bench
