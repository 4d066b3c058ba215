// The dump file writer: its name, its head, its line forms and its failures.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "dump_file.h"
#include "fixture/rom_hex_image.h"
#include "flash_error_number.h"

namespace orvik::flash {
namespace {

// Pairs a HEX path with the dump path that FileName must derive from it.
struct NameCase {
  const char* hex;
  const char* dump;
};

// Going by these cases, the type name and "_" are put before the file-name part, and a trailing
// lowercase ".hex" becomes ".dmp". Any other ending keeps its name and gets ".dmp" appended. Both
// "\\" and "/" count as separators, so "Z:\\data/tv.hex" keeps "Z:\\data/" and "tv.HEX" becomes
// "..._tv.HEX.dmp".
TEST(DumpFileName, OnlyTheFileNamePartChanges) {
  const NameCase cases[] = {
      {"D:\\img\\tv.hex", "D:\\img\\SELAIII_N1D_256_tv.dmp"},
      {"tv.hex", "SELAIII_N1D_256_tv.dmp"},
      {"D:\\a.hex\\tv.hex", "D:\\a.hex\\SELAIII_N1D_256_tv.dmp"},  // the directory keeps its name
      {"D:\\img\\tv.hex.bak", "D:\\img\\SELAIII_N1D_256_tv.hex.bak.dmp"},
      {"D:\\img\\tv.HEX", "D:\\img\\SELAIII_N1D_256_tv.HEX.dmp"},  // never replaces a file of another kind
      {"D:\\img\\tv.dmp", "D:\\img\\SELAIII_N1D_256_tv.dmp.dmp"},
      {"/tmp/x/tv.hex", "/tmp/x/SELAIII_N1D_256_tv.dmp"},
      {"Z:\\data/tv.hex", "Z:\\data/SELAIII_N1D_256_tv.dmp"},
  };
  for (const NameCase& c : cases) {
    EXPECT_EQ(DumpFile::FileName(c.hex, "SELAIII_N1D_256"), c.dump) << c.hex;
  }
}

// Binary mode keeps each CR LF as written, so the expected text can spell the "\r\n" line ends
// out.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Each byte is written as two hex digits and a blank, then the line ends with CR LF. A read line
// puts "<SR> <SLAVE_ADDRESS + 1>" between the sent and the answered bytes. An empty MISR value
// gives an empty line.
TEST(DumpFile, LinesEndWithABlankAndCrLf) {
  const std::string hex = romtest::ScratchPath("lines.hex");
  DumpFile dump;
  ASSERT_EQ(dump.Create(hex, "T"), 0);
  EXPECT_EQ(dump.WriteSlaveAddress("0x52"), 0);
  EXPECT_EQ(dump.WriteDelay("DELAY_ERASE", 400), 0);
  EXPECT_EQ(dump.WriteMisr("MISR_ERASED_PK26", ""), 0);
  EXPECT_EQ(dump.WriteSectionHeader(kDumpErase, 1), 0);
  EXPECT_EQ(dump.WriteLine({0x44, 0x0A}), 0);
  EXPECT_EQ(dump.WriteReadLine({0x80}, {0xFA, 0x01}), 0);
  // An undefined section for the verify task, or an unknown task such as 5, returns an error and
  // adds nothing, so the expected text ends at the read line.
  EXPECT_EQ(dump.WriteSectionHeader(kDumpVerify, 3), FlashErrorNumber::kSectionUndefined);
  EXPECT_EQ(dump.WriteSectionHeader(5, 0), FlashErrorNumber::kTaskUndefined);
  const std::string path = dump.Path();
  dump.Close();
  const std::string text = ReadAll(path);
  // The text is compared from the fixed head onward, because the line before it carries the
  // creation time.
  const std::size_t head = text.find("This file");
  ASSERT_NE(head, std::string::npos);
  EXPECT_EQ(text.substr(head),
            "This file is specifically created for the following MCMtype and hexfile:\r\n[MCM_TYPE]\r\nT\r\n"
            "[HEX_FILE]\r\n" +
                hex +
                "\r\n[SLAVE_ADDRESS]\r\n0x52\r\n[DELAY_ERASE]\r\n400\r\n[MISR_ERASED_PK26]\r\n\r\n"
                "[DATA_SECTION_ERASE_PK26]\r\n<SLAVE_ADDRESS> 44 0A \r\n"
                "<SLAVE_ADDRESS> 80 <SR> <SLAVE_ADDRESS + 1> FA 01 \r\n");
}

// Without a successful Create, every write returns the dump-write error instead of writing.
TEST(DumpFile, WritingWithoutAnOpenFileGives74) {
  DumpFile dump;
  EXPECT_EQ(dump.WriteLine({1}), FlashErrorNumber::kDumpFileWrite);
  EXPECT_EQ(dump.WriteSectionHeader(kDumpEnterIsp, 0), FlashErrorNumber::kDumpFileWrite);
}

// A directory already holding the dump's exact name makes Create fail with the create error and
// leaves nothing open.
TEST(DumpFile, AFileThatCannotBeCreatedGives73) {
  // A folder of the dump file's name cannot be opened as a file.
  const std::string hex = romtest::ScratchPath("blocked.hex");
  std::filesystem::create_directories(DumpFile::FileName(hex, "T"));
  DumpFile dump;
  EXPECT_EQ(dump.Create(hex, "T"), FlashErrorNumber::kDumpFileCreate);
  EXPECT_FALSE(dump.IsOpen());
}

// A 5000-byte file of '#' is left where the dump will go. After Create, none of it may remain and
// the new file must stay under 500 bytes, which shows the old content was replaced, not kept or
// appended to.
TEST(DumpFile, CreateReplacesAnExistingFile) {
  const std::string hex = romtest::ScratchPath("again.hex");
  {
    std::ofstream old(DumpFile::FileName(hex, "T"), std::ios::binary);
    old << std::string(5000, '#');
  }
  DumpFile dump;
  ASSERT_EQ(dump.Create(hex, "T"), 0);
  dump.Close();
  const std::string text = ReadAll(DumpFile::FileName(hex, "T"));
  EXPECT_EQ(text.find('#'), std::string::npos);
  EXPECT_LT(text.size(), 500u);
}

}  // namespace
}  // namespace orvik::flash
