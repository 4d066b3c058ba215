// The stand-in "Ostrel32.DLL" loaded by name and driven the way the register access library
// drives the NT bus library, with the bench's own exports checking what reached the bus.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "bench_control.h"
#include "ostrel32_binding.h"
#include "text_misr.h"
#include "program_folder.h"

namespace orvik::bench::test {
namespace {

// These are the GUIDs that I2cGetInterfaceType returns and I2cSetInterfaceType accepts; a new
// handle starts with kSingleMaster.
const char* const kSingleMaster = "{9C6B80A1-61ED-11d2-A07C-0000F68A2A09}";
const char* const kMultiMaster = "{00DA5BA0-2540-11d1-8110-00400534438D}";

// Clears ORVIK_BENCH_CONFIG and deletes bench.cfg beside the program before Reset, so every test
// starts from the default bench even if an earlier test left either behind.
struct StandIn : ::testing::Test {
  Ostrel32 lib;
  BenchControl bench;
  void SetUp() override {
    ASSERT_NE(lib.module, nullptr);
    ASSERT_TRUE(bench.Ok());
    SetEnvironmentVariableA("ORVIK_BENCH_CONFIG", nullptr);
    DeleteFileA((orvik::test::ProgramFolder() + "\\bench.cfg").c_str());
    ASSERT_TRUE(bench.Reset()) << bench.LastError();
  }
  // Sets address width 0 before each write, so the bytes are sent as plain data with no
  // subaddress.
  bool Send(DWORD h, std::vector<BYTE> bytes) {
    lib.setAddressWidth(h, 0);
    return lib.write(h, static_cast<DWORD>(bytes.size()), bytes.data()) != 0;
  }
};

TEST_F(StandIn, ExportsEveryFunctionTheRegisterAccessLibraryLooksUp) {
  // Each of the 31 names must resolve, since the register access library looks them all up.
  for (const char* name : kOstrelNames) {
    EXPECT_NE(GetProcAddress(lib.module, name), nullptr) << name;
  }
}

TEST_F(StandIn, CarriesAFileVersion) {
  char path[MAX_PATH] = {};
  ASSERT_NE(GetModuleFileNameA(lib.module, path, MAX_PATH), 0u);
  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSizeA(path, &ignored);
  ASSERT_NE(size, 0u);
  std::vector<char> info(size);
  ASSERT_TRUE(GetFileVersionInfoA(path, 0, size, info.data()));
  char* text = nullptr;
  UINT length = 0;
  // 040904b0 is the US English, Unicode language and code page block of the version resource.
  ASSERT_TRUE(VerQueryValueA(info.data(), "\\StringFileInfo\\040904b0\\FileVersion",
                             reinterpret_cast<void**>(&text), &length));
  EXPECT_STREQ(text, "1.0.0.0");
}

TEST_F(StandIn, DefaultBenchErasesAndAnswersTheMisrOfTheFlashChipAt41) {
  const DWORD h = lib.open(41);
  ASSERT_NE(h, 0u);
  // On failure, the handle's error message is printed.
  ASSERT_TRUE(Send(h, {0xA5})) << Ostrel32::Take(lib.errorMessage(h));
  ASSERT_TRUE(Send(h, {0x45, 0x00, 0x09}));
  ASSERT_TRUE(Send(h, {0xC2, 0x41, 0x00, 0x41, 0xFF}));
  BYTE misr[16] = {};
  ASSERT_NE(lib.read(h, 16, misr), 0u);
  // The expected MISR is computed over 0x100 * 16 = 4096 bytes of 0xFF, the content of erased
  // flash.
  const auto erased = TextMisr(std::vector<uint8_t>(0x100 * 16, 0xFF));
  EXPECT_TRUE(std::equal(erased.begin(), erased.end(), misr));
  EXPECT_EQ(lib.errorNumber(h), 0u);

  std::string misrHex;
  // The expected log line is built with two uppercase hex digits per MISR byte, matching the
  // bench's log format.
  for (BYTE b : erased) {
    char two[3];
    wsprintfA(two, "%02X", b);
    misrHex += two;
  }
  EXPECT_EQ(bench.LogText(),
            "#1 W 41 w=A5 r= ok\n"
            "#2 W 41 w=450009 r= ok\n"
            "#3 W 41 w=C2410041FF r= ok\n"
            "#4 R 41 w= r=" +
                misrHex + " ok\n");
  BenchLogEntry e{};
  // Index 3 is the fourth entry, the 16-byte read.
  ASSERT_TRUE(bench.LogEntryAt(3, e));
  EXPECT_EQ(e.kind, 2u);
  EXPECT_EQ(e.address, 41u);
  EXPECT_EQ(e.readLength, 16u);
  EXPECT_EQ(e.outcome, 0u);
  // 1 start bit, 9 bits each for the address byte and 16 data bytes, and 1 stop bit give 155 bits.
  // At the default 100 kHz that is 10 us per bit: 1,550,000 ns plus 4,700 ns bus free.
  EXPECT_EQ(e.durationNs, (1 + 9 * 17 + 1) * 10000u + 4700u);
  // These are the bytes written in entry 1, the second transfer: 45 00 09.
  EXPECT_EQ(bench.LogBytes(1, false), (std::vector<uint8_t>{0x45, 0x00, 0x09}));
  EXPECT_GT(bench.WireTimeNs(), 0u);
  EXPECT_NE(bench.ChipInfo(41).find("isp=1 erases=1"), std::string::npos) << bench.ChipInfo(41);
  EXPECT_EQ(lib.close(h), 1u);
}

TEST_F(StandIn, ScalerAddressIsFreeAndItsErrorIsReported) {
  const DWORD h = lib.open(75);
  EXPECT_FALSE(Send(h, {0x00}));
  // Error number 1 is the address NACK, and ChipInfo is empty for an address with no chip.
  EXPECT_EQ(lib.errorNumber(h), 1u);
  EXPECT_EQ(Ostrel32::Take(lib.errorMessage(h)), "The slave did not acknowledge its address");
  EXPECT_EQ(bench.ChipInfo(75), "");
}

TEST_F(StandIn, WriteBeforeIspEntryIsRefusedByTheChip) {
  const DWORD h = lib.open(41);
  EXPECT_FALSE(Send(h, {0x44, 0x00}));
  EXPECT_EQ(lib.errorNumber(h), 2u);
  // The chip refuses the first data byte, so the log shows only 0x44 and "nack-data@0"; error
  // number 2 is the data NACK.
  EXPECT_EQ(bench.LogText(), "#1 W 41 w=44 r= nack-data@0\n");
}

TEST_F(StandIn, KeepsSettingsPerHandle) {
  const DWORD a = lib.open(41);
  const DWORD b = lib.open(75);
  EXPECT_EQ(Ostrel32::Take(lib.interfaceType(a)), kSingleMaster);
  // Returns 1 when the GUID is accepted. Changing handle a leaves b at kSingleMaster, because
  // settings belong to the handle.
  EXPECT_EQ(lib.setInterfaceType(a, kMultiMaster), 1u);
  EXPECT_EQ(Ostrel32::Take(lib.interfaceType(a)), kMultiMaster);
  EXPECT_EQ(Ostrel32::Take(lib.interfaceType(b)), kSingleMaster);
  lib.setBitrate(a, 400000);
  lib.setPrinterPort(a, 2);
  lib.setTimeout(a, 15);
  lib.setDeviceAddress(b, 0x50);
  EXPECT_EQ(lib.bitrate(a), 400000u);
  EXPECT_EQ(lib.bitrate(b), 100000u);
  EXPECT_EQ(lib.printerPort(a), 2u);
  EXPECT_EQ(lib.timeout(a), 15u);
  EXPECT_EQ(lib.deviceAddress(a), 41u);
  EXPECT_EQ(lib.deviceAddress(b), 0x50u);
  // A result of 0 means valid, so a bitrate of 5 makes it nonzero.
  EXPECT_EQ(lib.settingsAreValid(a), 0u);
  lib.setBitrate(a, 5);
  EXPECT_NE(lib.settingsAreValid(a), 0u);
  // A plain name is refused with 0, and handle b then reports invalid settings.
  EXPECT_EQ(lib.setInterfaceType(b, "MultiMaster"), 0u);
  EXPECT_NE(lib.settingsAreValid(b), 0u);
  // With the default bench, metric 3 is 32752. Compare the 255 a MaxTransfer line sets in the
  // session test.
  EXPECT_EQ(lib.driverMetrics(a, 0), 0u);
  EXPECT_EQ(lib.driverMetrics(a, 1), 1000u);
  EXPECT_EQ(lib.driverMetrics(a, 2), 1000000u);
  EXPECT_EQ(lib.driverMetrics(a, 3), 32752u);
  // An address width of 5 is refused with 0.
  EXPECT_EQ(lib.setAddressWidth(a, 5), 0u);
}

TEST_F(StandIn, ReadAfterRestartReachesTheRegisterRamChip) {
  // The configuration is replaced with a RAM chip at 0x50 with a one-byte subaddress, so the flash
  // chip at 41 is gone.
  ASSERT_TRUE(bench.LoadConfig("[Chip 0x50]\nModel=ram\nSubaddressBytes=1\n")) << bench.LastError();
  const DWORD h = lib.open(0x50);
  lib.setAddressWidth(h, 1);
  BYTE write[] = {0x10, 0x11, 0x22};
  // The first byte, 0x10, is the subaddress; 0x11 and 0x22 land at 0x10 and 0x11.
  ASSERT_NE(lib.write(h, 3, write), 0u);
  const BYTE sub = 0x10;
  BYTE back[2] = {};
  ASSERT_NE(lib.readAfterRestart(h, 1, &sub, 2, back), 0u);
  EXPECT_EQ(back[0], 0x11);
  EXPECT_EQ(back[1], 0x22);
  EXPECT_EQ(bench.ReadMemory(0x50, "mem", 0x10, 2), (std::vector<uint8_t>{0x11, 0x22}));
}

TEST_F(StandIn, ArmedFaultsShowWhereArmed) {
  const DWORD h = lib.open(41);
  // Armed so the second transfer after arming fails at the address. The third succeeds again, and
  // FaultHits shows a single hit.
  const uint32_t id = bench.ArmFault("Trigger=transfer; Transfer=2; Effect=nack-address");
  ASSERT_NE(id, 0u) << bench.LastError();
  EXPECT_TRUE(Send(h, {0xA5}));
  EXPECT_FALSE(Send(h, {0x44, 0x00}));
  EXPECT_EQ(lib.errorNumber(h), 1u);
  EXPECT_TRUE(Send(h, {0x44, 0x00}));
  EXPECT_EQ(bench.FaultHits(id), 1u);
  // An unknown effect is refused with id 0, and LastError names it.
  EXPECT_EQ(bench.ArmFault("Effect=explode"), 0u);
  EXPECT_NE(bench.LastError().find("explode"), std::string::npos);
}

TEST_F(StandIn, ReadsBenchCfgBesideTheProgram) {
  {
    // The inner scope closes the file before Reset reads it.
    std::ofstream cfg(orvik::test::ProgramFolder() + "\\bench.cfg");
    cfg << "[Chip 41]\nModel=rom\n[Chip 75]\nModel=ram\n";
  }
  ASSERT_TRUE(bench.Reset()) << bench.LastError();
  EXPECT_NE(bench.ChipInfo(41).find("model=rom"), std::string::npos);
  EXPECT_NE(bench.ChipInfo(75).find("model=ram"), std::string::npos);
  // Deleted so that later tests meet the default bench.
  DeleteFileA((orvik::test::ProgramFolder() + "\\bench.cfg").c_str());
}

TEST_F(StandIn, EnvironmentVariableNamesTheConfiguration) {
  const std::string path = orvik::test::ProgramFolder() + "\\other.cfg";
  {
    std::ofstream cfg(path);
    cfg << "[Chip 42]\nModel=flash\nVariant=N1\n";
  }
  // The variable takes precedence: chip 42 comes from other.cfg and the default chip 41 is absent.
  SetEnvironmentVariableA("ORVIK_BENCH_CONFIG", path.c_str());
  ASSERT_TRUE(bench.Reset()) << bench.LastError();
  EXPECT_NE(bench.ChipInfo(42).find("variant=N1"), std::string::npos);
  EXPECT_EQ(bench.ChipInfo(41), "");

  const DWORD h = lib.open(42);
  // A missing file makes Reset fail. The open handle then reports error 8 with a message naming
  // the file, and transfers are refused.
  SetEnvironmentVariableA("ORVIK_BENCH_CONFIG", (orvik::test::ProgramFolder() + "\\missing.cfg").c_str());
  EXPECT_FALSE(bench.Reset());
  EXPECT_NE(bench.LastError().find("missing.cfg"), std::string::npos);
  EXPECT_EQ(lib.errorNumber(h), 8u);
  EXPECT_NE(Ostrel32::Take(lib.errorMessage(h)).find("missing.cfg"), std::string::npos);
  EXPECT_FALSE(Send(h, {0xA5}));
  SetEnvironmentVariableA("ORVIK_BENCH_CONFIG", nullptr);
  DeleteFileA(path.c_str());
}

TEST_F(StandIn, BadConfigurationTextSaysWhy) {
  EXPECT_FALSE(bench.LoadConfig("[Chip 41]\nModel=flash\nVariant=N9\n"));
  EXPECT_NE(bench.LastError().find("line 3"), std::string::npos) << bench.LastError();
}

TEST_F(StandIn, TraceGoesToTheNamedFile) {
  const std::string path = orvik::test::ProgramFolder() + "\\trace.txt";
  DeleteFileA(path.c_str());
  const DWORD h = lib.open(41);
  // Returns 1 when tracing starts. Only the first write and the marker reach the file, each ending
  // in CRLF.
  EXPECT_EQ(lib.traceOn(h, path.c_str()), 1u);
  Send(h, {0xA5});
  lib.tracePrint(h, "marker");
  lib.traceOff(h);
  Send(h, {0xA5});
  std::ifstream in(path, std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text, "#1 W 41 w=A5 r= ok\r\nmarker\r\n");
}

TEST_F(StandIn, ChipMemoryCanBePreloadedAndStateSet) {
  // Two bytes are preloaded at 0x10 and 0x11; 0x12 was never written and reads as 0xFF.
  EXPECT_EQ(bench.WriteMemory(41, "large", 0x10, {0x12, 0x34}), 2u);
  EXPECT_EQ(bench.ReadMemory(41, "large", 0x10, 3), (std::vector<uint8_t>{0x12, 0x34, 0xFF}));
  // Setting the ISP state directly lets the 0x44 00 command through without the 0xA5 entry byte.
  // Afterwards the preloaded 0x12 at 0x10 reads as 0xFF.
  EXPECT_TRUE(bench.SetChipState(41, "isp", 1));
  const DWORD h = lib.open(41);
  EXPECT_TRUE(Send(h, {0x44, 0x00}));  // already in ISP
  EXPECT_EQ(bench.ReadMemory(41, "large", 0x10, 1), std::vector<uint8_t>{0xFF});
  // An unknown state name is refused.
  EXPECT_FALSE(bench.SetChipState(41, "colour", 1));
}

}  // namespace
}  // namespace orvik::bench::test
