// Dump files of both device families against golden files of ours: one flash type per
// memory variant and one ROM type, from small fixed HEX images.  The first line (the
// creation time) is compared by its form only.
//
// Set ORVIK_WRITE_GOLDEN to a folder to write the dumps there instead of comparing them
// (then gzip -9n them into tests/flashengine/rom/golden/).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <sstream>

#include "dump_file.h"
#include "fixture/rom_hex_image.h"
#include "fixture/rom_sim_host.h"
#include "fixture/sim_host.h"
#include "flash_mcm_device.h"
#include "mcm_device_type.h"
#include "rom_mcm_device.h"
#include "flash_error_number.h"

namespace orvik::flash {
namespace {

namespace fs = std::filesystem;

// A missing file reads as an empty string, which Compare reports through its want.empty() check.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Splits only on CR LF. Text after the last CR LF gets "<no CR LF>" appended, so a missing line
// end shows up as a mismatch: "a\r\nb" gives "a" and "b<no CR LF>". Empty text gives no lines.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t end = text.find("\r\n", at);
    if (end == std::string::npos) {
      lines.push_back(text.substr(at) + "<no CR LF>");
      break;
    }
    lines.push_back(text.substr(at, end - at));
    at = end + 2;
  }
  return lines;
}

// Runs in a fresh folder so that the HEX path in the dump is the bare name.
class DumpGoldenTest : public ::testing::Test {
 protected:
  // Changes the working directory to the scratch folder, so the HEX name passed to the device is a
  // bare name and the dump lands beside it. TearDown restores the previous directory.
  void SetUp() override {
    previous_ = fs::current_path();
    folder_ = fs::path(romtest::ScratchPath("dump"));
    fs::create_directories(folder_);
    fs::current_path(folder_);
  }
  void TearDown() override { fs::current_path(previous_); }

  // When ORVIK_WRITE_GOLDEN is set, the dump is copied into that folder and nothing is compared.
  void Compare(const std::string& dumpName) {
    const std::string text = ReadFile(folder_ / dumpName);
    if (const char* out = std::getenv("ORVIK_WRITE_GOLDEN")) {
      std::ofstream(fs::path(out) / dumpName, std::ios::binary) << text;
      return;
    }
    const std::vector<std::string> got = Lines(text);
    const std::vector<std::string> want = Lines(ReadFile(fs::path(ORVIK_GOLDEN_DIR) / dumpName));
    ASSERT_FALSE(want.empty()) << "no golden file " << dumpName;
    ASSERT_FALSE(got.empty());
    // The first line holds the creation time, so it is checked only against the date and time
    // pattern.
    EXPECT_TRUE(
        std::regex_match(got[0], std::regex(R"(Dumpfile created on: \d{4}/\d\d/\d\d \d\d:\d\d:\d\d)")))
        << got[0];
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 1; i < got.size(); ++i) {
      ASSERT_EQ(got[i], want[i]) << dumpName << " line " << (i + 1);
    }
  }

  // Sets up a flash device the way the type's table entry describes and writes an image seeded
  // with 1000 + type, so each type gets different bytes. It then parses the image, writes the dump
  // under the type's name and compares it with its golden file.
  void FlashDump(McmDeviceType type) {
    const McmDeviceTypeInfo* info = FindMcmDeviceType(type);
    ASSERT_NE(info, nullptr);
    fixture::SimHost host(info->memoryVariant);
    FlashMcmDevice device(host, host.MakeReferenceMisrs());
    device.SetMemoryVariant(info->memoryVariant);
    device.SetDelayVariant(info->delayVariant);
    ASSERT_TRUE(
        romtest::WriteTextFile("tv.hex", romtest::FlashHexText(1000 + static_cast<std::uint32_t>(type))));
    device.SetHexFileName("tv.hex");
    ASSERT_EQ(device.ParseHexFile(), 0);
    const std::string name = McmDeviceTypeName(type);
    ASSERT_EQ(device.CreateDumpFile("tv.hex", name), 0);
    Compare(name + "_tv.dmp");
  }

  fs::path previous_;
  fs::path folder_;
};

TEST_F(DumpGoldenTest, FlashN1Type1) {
  FlashDump(1);
}
TEST_F(DumpGoldenTest, FlashN2With128KType2) {
  FlashDump(2);
}
TEST_F(DumpGoldenTest, FlashN2With256KType3) {
  FlashDump(3);
}

// The one ROM type, with an image from MakeRomImage(19, 40). The arguments 40, 16 and 0x30 passed
// to RomHexText are part of what the golden file records.
TEST_F(DumpGoldenTest, RomType19) {
  romtest::RomSimHost host;
  RomMcmDevice device(host);
  device.SetMemoryVariant(kRomMemoryVariant);
  device.SetDelayVariant(kRomDelayVariant);
  romtest::RomImage image = romtest::MakeRomImage(19, 40);
  ASSERT_TRUE(romtest::WriteTextFile("zenth.hex", romtest::RomHexText(image, 40, 16, 0x30)));
  device.SetHexFileName("zenth.hex");
  ASSERT_EQ(device.ParseHexFile(), 0);
  const std::string name = McmDeviceTypeName(19);
  ASSERT_EQ(device.CreateDumpFile("zenth.hex", name), 0);
  Compare(name + "_zenth.dmp");
}

// The type-3 dump's blocks in the places and with the values that a programming run has.
TEST_F(DumpGoldenTest, FlashDumpBlocksOfType3) {
  FlashDump(3);
  const std::vector<std::string> lines = Lines(ReadFile(folder_ / "SELAIII_N1D_256_tv.dmp"));
  ASSERT_GT(lines.size(), 40u);
  const std::vector<std::string> head(lines.begin() + 1, lines.begin() + 16);
  EXPECT_EQ(head,
            (std::vector<std::string>{
                "This file is specifically created for the following MCMtype and hexfile:", "[MCM_TYPE]",
                "SELAIII_N1D_256", "[HEX_FILE]", "tv.hex", "[SLAVE_ADDRESS]", "0x52", "[DELAY_ENTER_ISP]",
                "0", "[DELAY_ERASE]", "400", "[DELAY_WRITE]", "2", "[DELAY_VERIFY]", "10"}));
  EXPECT_EQ(lines[16], "[MISR_WRITTEN_PROGRAM]");
  EXPECT_EQ(lines[17].size(), 48u);
  EXPECT_EQ(lines[28], "[DATA_SECTION_ENTER_ISP]");
  EXPECT_EQ(lines[29], "<SLAVE_ADDRESS> A5 ");
  EXPECT_EQ(lines[30], "[DATA_SECTION_ERASE_PROGRAM]");
  EXPECT_EQ(lines[31], "<SLAVE_ADDRESS> 44 00 ");
  EXPECT_EQ(lines[38], "<SLAVE_ADDRESS> 44 07 ");
  EXPECT_EQ(lines[39], "[DATA_SECTION_ERASE_CHARACTER]");
  EXPECT_EQ(lines[40], "<SLAVE_ADDRESS> 53 00 ");
  EXPECT_EQ(lines[41], "[DATA_SECTION_ERASE_PK26]");
  EXPECT_EQ(lines[42], "<SLAVE_ADDRESS> 42 09 ");
  EXPECT_EQ(lines[43], "[DATA_SECTION_WRITE_PROGRAM]");
  EXPECT_EQ(lines[44].substr(0, 25), "<SLAVE_ADDRESS> 80 00 00 ");
  // The line is the 16 characters of "<SLAVE_ADDRESS> " plus 3 characters ("XX ") for each of 259
  // bytes: the 80 00 00 header and 256 data bytes.
  EXPECT_EQ(lines[44].size(), 16u + 259u * 3u);
  EXPECT_EQ(lines[44 + 1024], "[DATA_SECTION_WRITE_CHARACTER]");
  EXPECT_EQ(lines[45 + 1024 + 128], "[DATA_SECTION_WRITE_PK26]");
  // The header at 43 is followed by 1024 program lines, then a header and 128 character lines,
  // then a header and 16 packet26 lines. That puts the verify header at 46 + 1024 + 128 + 16 =
  // 1214, and five verify lines end the file.
  const std::size_t verify = 46 + 1024 + 128 + 16;
  EXPECT_EQ(lines[verify], "[DATA_SECTION_VERIFY_PROGRAM]");
  EXPECT_EQ(lines[verify + 1], "<SLAVE_ADDRESS> C0 00 00 3F FF ");
  EXPECT_EQ(lines[verify + 3], "<SLAVE_ADDRESS> D3 00 00 07 FF ");
  EXPECT_EQ(lines[verify + 5], "<SLAVE_ADDRESS> C2 41 00 41 FF ");
  EXPECT_EQ(lines.size(), verify + 6);
}

// The ROM dump: no delay or MISR blocks, status and pulse checks, one read per cell, and
// Character answers as the chip gives them (upper byte OR 0xF0 first).
TEST_F(DumpGoldenTest, RomDumpBlocks) {
  romtest::RomSimHost host;
  RomMcmDevice device(host);
  device.SetMemoryVariant(kRomMemoryVariant);
  device.SetDelayVariant(kRomDelayVariant);
  romtest::RomImage image = romtest::MakeRomImage(5, 0);
  // The first character word is 0x0A34. It is written as 34 0A and verified as FA 34, because the
  // upper byte 0x0A ORed with 0xF0 gives 0xFA.
  image.character[0] = 0xA34;
  ASSERT_TRUE(romtest::WriteTextFile("z.hex", romtest::RomHexText(image, 1)));
  device.SetHexFileName("z.hex");
  ASSERT_EQ(device.ParseHexFile(), 0);
  ASSERT_EQ(device.CreateDumpFile("z.hex", "SELA_ZENTH_AV_STEREO_TC_TXT_CC_64K"), 0);
  const std::vector<std::string> lines =
      Lines(ReadFile(folder_ / "SELA_ZENTH_AV_STEREO_TC_TXT_CC_64K_z.dmp"));
  EXPECT_EQ(lines[7], "0x52");
  EXPECT_EQ(lines[8], "[DATA_SECTION_ENTER_ISP]");
  EXPECT_EQ(lines[9], "<SLAVE_ADDRESS> C3 ");
  EXPECT_EQ(lines[10], "<SLAVE_ADDRESS> 80 <SR> <SLAVE_ADDRESS + 1> 80 ");
  EXPECT_EQ(lines[11], "[DATA_SECTION_WRITE_PROGRAM]");
  EXPECT_EQ(lines[12], "<SLAVE_ADDRESS> 81 67 ");
  EXPECT_EQ(lines[13], "<SLAVE_ADDRESS> 81 <SR> <SLAVE_ADDRESS + 1> 67 ");
  EXPECT_EQ(lines[14], "<SLAVE_ADDRESS> 88 00 00 FF FF FF FF FF FF FF FF ");
  const std::size_t character = 14 + 8192;
  EXPECT_EQ(lines[character], "[DATA_SECTION_WRITE_CHARACTER]");
  EXPECT_EQ(lines[character + 3], "<SLAVE_ADDRESS> 90 00 00 34 0A FF FF FF FF FF FF ");
  // After the character header come the pulse write and read-back, then 2304 messages of 4 words
  // each, covering 0x2400 words.
  const std::size_t packet26 = character + 3 + 2304;
  EXPECT_EQ(lines[packet26], "[DATA_SECTION_WRITE_PK26]");
  // The packet26 header and pulse lines are followed by 1024 messages of 4 bytes for 0x1000 cells.
  const std::size_t verify = packet26 + 3 + 1024;
  EXPECT_EQ(lines[verify], "[DATA_SECTION_VERIFY_PROGRAM]");
  EXPECT_EQ(lines[verify + 1], "<SLAVE_ADDRESS> 08 00 00 <SR> <SLAVE_ADDRESS + 1> FF ");
  // Verification reads one cell per line. The 65536 program cells put the character header at
  // verify + 1 + 65536.
  const std::size_t verifyCharacter = verify + 1 + 65536;
  EXPECT_EQ(lines[verifyCharacter], "[DATA_SECTION_VERIFY_CHARACTER]");
  EXPECT_EQ(lines[verifyCharacter + 1], "<SLAVE_ADDRESS> 10 00 00 <SR> <SLAVE_ADDRESS + 1> FA 34 ");
  EXPECT_EQ(lines[verifyCharacter + 2], "<SLAVE_ADDRESS> 10 00 01 <SR> <SLAVE_ADDRESS + 1> FF FF ");
  const std::size_t verifyPacket26 = verifyCharacter + 1 + 0x2400;
  EXPECT_EQ(lines[verifyPacket26], "[DATA_SECTION_VERIFY_PK26]");
  // The 0x1000 packet26 reads follow their header. The leave block then sends 00 and expects a
  // status answer of 00.
  const std::size_t leave = verifyPacket26 + 1 + 0x1000;
  EXPECT_EQ(lines[leave], "[DATA_SECTION_LEAVE_ISP]");
  EXPECT_EQ(lines[leave + 1], "<SLAVE_ADDRESS> 00 ");
  EXPECT_EQ(lines[leave + 2], "<SLAVE_ADDRESS> 80 <SR> <SLAVE_ADDRESS + 1> 00 ");
  EXPECT_EQ(lines.size(), leave + 3);
}

// Without a parsed image, the dump stops when it reaches the write block. The 11 lines already
// written stay in the file: eight head lines, the enter-ISP header, C3 and the status read.
TEST_F(DumpGoldenTest, RomDumpWithoutParsedDataStopsWith58AtTheWriteBlock) {
  romtest::RomSimHost host;
  RomMcmDevice device(host);
  device.SetMemoryVariant(kRomMemoryVariant);
  device.SetDelayVariant(kRomDelayVariant);
  EXPECT_EQ(device.CreateDumpFile("none.hex", "T"), FlashErrorNumber::kNoParsedData);
  const std::vector<std::string> lines = Lines(ReadFile(folder_ / "T_none.dmp"));
  ASSERT_EQ(lines.size(), 11u);  // what was written stays
  EXPECT_EQ(lines.back(), "<SLAVE_ADDRESS> 80 <SR> <SLAVE_ADDRESS + 1> 80 ");
}

}  // namespace
}  // namespace orvik::flash
