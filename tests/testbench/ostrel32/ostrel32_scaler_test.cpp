// The scaler through the stand-in "Ostrel32.DLL": configured in bench.cfg text, reached by
// bus handles at its three addresses, shown in the bench log, its flash read and written by
// the bench exports.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bench_control.h"
#include "ostrel32_binding.h"

namespace orvik::bench::test {
namespace {

// Loads a scaler at 0x4B (variant m) and opens handles on its ISP address 0x4B, loader 0x37 and
// detect 0x3B. ResetLog runs last so each test's log numbering starts at #1.
struct ScalerThroughStandIn : ::testing::Test {
  Ostrel32 lib;
  BenchControl bench;
  DWORD isp = 0, loader = 0, detect = 0;
  void SetUp() override {
    ASSERT_NE(lib.module, nullptr);
    ASSERT_TRUE(bench.Ok());
    ASSERT_TRUE(bench.LoadConfig("[Bus]\nClock=wire\n[Chip 0x4B]\nModel=scaler\nVariant=m\n"))
        << bench.LastError();
    isp = lib.open(0x4B);
    loader = lib.open(0x37);
    detect = lib.open(0x3B);
    bench.ResetLog();
  }
  void TearDown() override {
    for (DWORD h : {isp, loader, detect}) lib.close(h);
  }
  bool Write(DWORD h, std::vector<BYTE> bytes) {
    return lib.write(h, static_cast<DWORD>(bytes.size()), bytes.data()) != 0;
  }
  std::vector<BYTE> Read(DWORD h, DWORD n) {
    std::vector<BYTE> b(n);
    // A failed read returns an empty vector, so the comparisons that follow fail visibly.
    if (lib.read(h, n, b.data()) == 0) b.clear();
    return b;
  }
};

TEST_F(ScalerThroughStandIn, DetectionIspAndLoaderShowInTheLog) {
  BYTE sub = 0x00, byte = 0;
  // A one-byte subaddress 0x00 on the detect port, then a one-byte read after a restart; the
  // answer 'V' shows as 56 in the log.
  ASSERT_NE(lib.readAfterRestart(detect, 1, &sub, 1, &byte), 0u);
  EXPECT_EQ(byte, 'V');
  ASSERT_TRUE(Write(isp, {0x05, 0x51, 0x5A, 0x49, 0x53}));
  ASSERT_TRUE(Write(isp, {0x15}));
  ASSERT_TRUE(Write(isp, {0x20}));
  ASSERT_TRUE(Write(isp, {0x35, 0x80, 0xFE}));
  ASSERT_TRUE(Write(isp, {0xF5}));
  EXPECT_EQ(Read(loader, 1), std::vector<BYTE>{'l'});
  const std::string log = bench.LogText();
  // Log addresses are decimal: 0x3B is 59, 0x4B is 75 and 0x37 is 55. Entry #7 is the loader read,
  // following the detect read and the five ISP writes.
  EXPECT_NE(log.find("#1 WR 59 w=00 r=56 ok"), std::string::npos) << log;
  EXPECT_NE(log.find("#2 W 75 w=05515A4953 r= ok"), std::string::npos) << log;
  EXPECT_NE(log.find("#7 R 55 w= r=6C ok"), std::string::npos) << log;
  // Code memory now starts with the two bytes sent after 0x35; the third byte reads as 0x00.
  EXPECT_EQ(bench.ReadMemory(0x4B, "code", 0, 3), (std::vector<uint8_t>{0x80, 0xFE, 0x00}));
  EXPECT_NE(bench.ChipInfo(0x37).find("port=loader model=scaler variant=m isp=1"), std::string::npos)
      << bench.ChipInfo(0x37);
}

TEST_F(ScalerThroughStandIn, FlashIsReachableThroughTheDirectChannelAndTheBench) {
  // The bench preloads flash byte 0x12345 directly, without going through the bus.
  ASSERT_EQ(bench.WriteMemory(0x4B, "flash", 0x12345, {0x5A}), 1u);
  ASSERT_TRUE(Write(isp, {0x05, 0x51, 0x5A, 0x49, 0x53}));
  ASSERT_TRUE(Write(isp, {0x15}));
  ASSERT_TRUE(Write(isp, {0xA1}));
  ASSERT_TRUE(Write(isp, {0xA2, 0x02}));
  // The address bytes go low first: 45 23 01 forms 0x012345.
  ASSERT_TRUE(Write(isp, {0xA4, 0x45, 0x23, 0x01}));
  ASSERT_TRUE(Write(isp, {0xA3}));
  EXPECT_EQ(Read(isp, 1), std::vector<BYTE>{0x5A});
  EXPECT_TRUE(bench.SetChipState(0x4B, "reset", 1));
  // After the bench reset the scaler is out of ISP mode, so ISP commands are refused again.
  EXPECT_FALSE(Write(isp, {0xA1})) << "after a reset the scaler is out of ISP mode";
  // The detect address reaches the same flash, still holding the preloaded byte.
  EXPECT_EQ(bench.ReadMemory(0x3B, "flash", 0x12345, 1), std::vector<uint8_t>{0x5A});
}

}  // namespace
}  // namespace orvik::bench::test
