// A scaler returned to as built (Scaler::RestoreAsBuilt) after a busy session is the same
// as a newly built one: the same memories and information at once, and the same replies,
// memories and information after the same session.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "scaler_bench.h"

namespace orvik::bench::test {
namespace {

// Loops on INC 0x31 after MOVX 0x5A to XDATA 0x1234 and MOV 0x30,#0xA5: the core changes
// its XDATA, internal RAM, SFRs and counters.
const std::vector<uint8_t> kProgram{0x90, 0x12, 0x34, 0x74, 0x5A, 0xF0, 0x75,
                                    0x30, 0xA5, 0x05, 0x31, 0x80, 0xFC};

std::shared_ptr<Scaler> BuildScaler(const std::string& chip) {
  BenchConfig c;
  std::string error;
  EXPECT_TRUE(ParseBenchConfig("[Chip 0x4B]\nModel=scaler\n" + chip, c, error)) << error;
  return std::make_shared<Scaler>(c.chips.at(0).scaler);
}

// The scaler's information and every memory the bench can read.
std::string Snapshot(const Scaler& s) {
  std::string out = s.Info();
  std::vector<uint8_t> buffer(0x40000);
  for (const char* area : {"flash", "code", "xdata", "iram", "sfr", "registers"}) {
    const size_t n = s.ReadMemory(area, 0, buffer.data(), buffer.size());
    out += std::string("\n") + area + "=" + std::to_string(n) + ":" +
           HexBytes({buffer.begin(), buffer.begin() + n});
  }
  return out;
}

// Direct flash access (identification, a program, a sector erase), the detection device,
// the scratch register, an upload and a started loader with messages to it; returns the
// bus log.
std::string Session(ScalerBench& b) {
  b.Write(0x3B, {0x00});
  b.Read(0x3B, 1);
  b.WriteRead(kIsp, {0xFF, 0x42}, 1);
  EXPECT_TRUE(b.EnterIsp());
  b.BeginFlashAccess();
  const int type = b.Identify();
  EXPECT_NE(type, 0);
  EXPECT_TRUE(b.ProgramByte(type, 0x100, 0x5A));
  EXPECT_TRUE(b.ProgramByte(type, 0x2100, 0x00));
  const auto a = ScalerBench::CommandAddresses(type);
  for (uint8_t code : {0xAA, 0x55, 0x80, 0xAA, 0x55}) b.DirectWrite(code == 0x55 ? a[1] : a[0], code);
  b.DirectWrite(0x2000, 0x30);
  for (int i = 0; i < 8; ++i) b.DirectRead(0x2100);
  b.LeaveIsp();
  EXPECT_TRUE(b.Upload(kProgram));
  b.Read(kLoaderSlaveAddress, 1);
  b.Ask({0x02, 't', 2}, 2, 8);
  b.Ask(ScalerBench::Block(0x300, {1, 2, 3}), 5, 8);
  b.bus.AdvanceIdle(2000000);
  b.Read(kLoaderSlaveAddress, 5);
  return b.bus.Log().Text();
}

class ScalerRestore : public ::testing::TestWithParam<const char*> {};

TEST_P(ScalerRestore, RestoredScalerBehavesAsANewOne) {
  const std::string chip = GetParam();
  const std::shared_ptr<Scaler> fresh = BuildScaler(chip);
  const std::shared_ptr<Scaler> reused = BuildScaler(chip);
  const std::string asBuilt = Snapshot(*fresh);
  {
    ScalerBench dirty(reused);
    Session(dirty);
    dirty.EnterIsp();
    dirty.Write(kIsp, {0x20});
    const std::vector<uint8_t> bytes{1, 2, 3};
    for (const char* area : {"flash", "code", "xdata", "iram"})
      reused->WriteMemory(area, 0x10, bytes.data(), 3);
    EXPECT_TRUE(reused->ArmStuck("flash", 0x20, 0x01, false));
    EXPECT_TRUE(reused->SetState("loader-mute", 1));
    ASSERT_NE(Snapshot(*reused), asBuilt);
  }
  reused->RestoreAsBuilt();
  EXPECT_EQ(Snapshot(*reused), asBuilt);

  ScalerBench onFresh(fresh), onReused(reused);
  const std::string freshLog = Session(onFresh);
  EXPECT_EQ(Session(onReused), freshLog);
  EXPECT_EQ(Snapshot(*reused), Snapshot(*fresh));
}

INSTANTIATE_TEST_SUITE_P(LevelsVariantsAndFlashes, ScalerRestore,
                         ::testing::Values("Loader=1\nVariant=c\n",
                                           "Loader=1\nVariant=m\nFlash=AT49BV002AN\n",
                                           "Loader=2\nVariant=c\nFlash=AM29LV200BT\nCoreCycleNs=1000\n",
                                           "Loader=2\nVariant=m\nCoreCycleNs=1000\n"));

}  // namespace
}  // namespace orvik::bench::test
