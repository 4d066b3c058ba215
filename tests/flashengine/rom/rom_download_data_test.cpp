// The ROM family's HEX pages and write messages.
#include <gtest/gtest.h>

#include <set>
#include <sstream>

#include "fixture/rom_hex_image.h"
#include "hex_file.h"
#include "log_capture.h"
#include "rom_download_data.h"
#include "flash_error_number.h"

namespace orvik::flash {
namespace {

using romtest::HexBankLine;
using romtest::HexDataLines;
using romtest::HexEndLine;

// The first byte of each section's messages, indexed by section: 0x88 for program, 0x98 for
// packet26 and 0x90 for character. This is checked against each message in
// TheMessagesOfASectionCoverEachCellOnce.
constexpr std::array<std::uint8_t, 3> kWriteModes = {0x88, 0x98, 0x90};

// The ROM memory and delay variants, which ParseRomHexFile reads for the section sizes.
RomLayout Layout() {
  RomLayout layout;
  layout.SetMemoryVariant(kRomMemoryVariant);
  layout.SetDelayVariant(kRomDelayVariant);
  return layout;
}

// Parses HEX text through a file, as the device does.
int Parse(const std::string& text, RomDownloadData& data) {
  const std::string path = romtest::ScratchPath("image.hex");
  EXPECT_TRUE(romtest::WriteTextFile(path, text));
  HexFile hex;
  hex.SetPath(path);
  return ParseRomHexFile(data, hex, Layout(), kWriteModes);
}

// The values wrap modulo 256 through the cast, so Counting(0x10000) repeats 0 to 255 and its cell
// 0xFFF8 holds 0xF8.
std::vector<std::uint8_t> Counting(std::size_t n, std::uint8_t start = 0) {
  std::vector<std::uint8_t> bytes(n);
  for (std::size_t i = 0; i < n; ++i) bytes[i] = static_cast<std::uint8_t>(start + i);
  return bytes;
}

// Program pages are 8 cells. 32 bytes fill pages 0 to 3. Page 4, at address 32, is blank 0xFF with
// state 0. The list is padded to 8192 pages, so the last page is at 0xFFF8. The other two sections
// get their full page counts even without data.
TEST(RomDownloadData, RecordsOf16BytesGiveTwoProgramPagesEach) {
  RomDownloadData data;
  ASSERT_EQ(Parse(HexBankLine(0) + HexDataLines(Counting(32), 16) + HexEndLine(), data), 0);
  const PageList& program = *data.Pages(kPageListData, 0);
  ASSERT_EQ(program.size(), 8192u);
  EXPECT_EQ(program[0].Bytes(), Counting(8, 0));
  EXPECT_EQ(program[1].Bytes(), Counting(8, 8));
  EXPECT_EQ(program[3].Bytes(), Counting(8, 24));
  EXPECT_EQ(program[3].Address(), 24);
  EXPECT_EQ(program[4].Bytes(), std::vector<std::uint8_t>(8, 0xFF));
  EXPECT_EQ(program[4].Address(), 32);
  EXPECT_EQ(program[4].State(), 0);
  EXPECT_EQ(program.back().Address(), 0xFFF8);
  EXPECT_EQ(data.Pages(kPageListData, 1)->size(), 1024u);
  EXPECT_EQ(data.Pages(kPageListData, 2)->size(), 2304u);
  EXPECT_TRUE(data.IsParsed());
}

// Records of 10 bytes do not line up with 8-byte pages. 50 bytes span 7 pages, and the last 6
// cells are padded with 0xFF.
TEST(RomDownloadData, RecordsOf10BytesLoseNothing) {
  RomDownloadData data;
  const std::vector<std::uint8_t> bytes = Counting(50, 1);
  ASSERT_EQ(Parse(HexBankLine(0) + HexDataLines(bytes, 10) + HexEndLine(), data), 0);
  const PageList& program = *data.Pages(kPageListData, 0);
  std::vector<std::uint8_t> joined;
  for (std::size_t p = 0; p < 7; ++p)
    joined.insert(joined.end(), program[p].Bytes().begin(), program[p].Bytes().end());
  std::vector<std::uint8_t> expected = bytes;
  expected.resize(56, 0xFF);  // the last partial page is padded with blank cells
  EXPECT_EQ(joined, expected);
}

// Bank 6 selects packet26, whose pages are 4 cells. Its record address 0x0800 is ignored: the
// first byte goes to cell 0.
TEST(RomDownloadData, PagesFollowTheFileOrderNotTheRecordAddresses) {
  RomDownloadData data;
  // Packet26 in bank 6 at record address 0x0800: its pages still start at cell 0.
  const std::string text =
      HexBankLine(6) + romtest::HexRecordLine(0, 0x0800, Counting(8, 0x40)) + HexEndLine();
  ASSERT_EQ(Parse(text, data), 0);
  const PageList& packet26 = *data.Pages(kPageListData, 1);
  EXPECT_EQ(packet26[0].Bytes(), Counting(4, 0x40));
  EXPECT_EQ(packet26[1].Bytes(), Counting(4, 0x44));
  EXPECT_EQ(packet26[1].Address(), 4);
  EXPECT_EQ(packet26[2].Bytes(), std::vector<std::uint8_t>(4, 0xFF));
}

// Cells past 0x10000 that hold only 0xFF are dropped. The program stays at 8192 pages, and its
// last page holds Counting's 0xF8 to 0xFF.
TEST(RomDownloadData, ProgramDataPastSixtyFourKCellsThatIsBlankIsCut) {
  RomDownloadData data;
  std::vector<std::uint8_t> bytes = Counting(0x10000);
  bytes.resize(70000, 0xFF);
  const std::string text =
      HexBankLine(0) + HexDataLines(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 0x10000), 16) +
      HexBankLine(1) + HexDataLines(std::vector<std::uint8_t>(bytes.begin() + 0x10000, bytes.end()), 16) +
      HexEndLine();
  ASSERT_EQ(Parse(text, data), 0);
  const PageList& program = *data.Pages(kPageListData, 0);
  ASSERT_EQ(program.size(), 8192u);
  EXPECT_EQ(program.back().Bytes(), Counting(8, 0xF8));
}

// Programmed bytes past the section end fail the whole parse. Both page lists of the program
// section are left empty and the data is not marked parsed.
TEST(RomDownloadData, ProgramDataPastSixtyFourKCellsThatIsProgrammedFailsWith24) {
  testing::LogCapture log;
  RomDownloadData data;
  const std::string text = HexBankLine(0) + HexDataLines(Counting(0x10000), 16) + HexBankLine(1) +
                           HexDataLines(Counting(70000 - 0x10000), 16) + HexEndLine();
  EXPECT_EQ(Parse(text, data), FlashErrorNumber::kHexFileTooLarge);
  EXPECT_TRUE(log.Has("The hexfile content does not fit into the MCM device"));
  EXPECT_FALSE(data.IsParsed());
  EXPECT_EQ(data.PageCount(kPageListData, 0), 0);
  EXPECT_EQ(data.PageCount(kPageListQuickSend, 0), 0);
}

// Packet26 holds 0x1000 cells, so 0x1004 bytes, four more, are too large.
TEST(RomDownloadData, Packet26LargerThanItsSectionFailsWith24) {
  testing::LogCapture log;
  RomDownloadData data;
  EXPECT_EQ(Parse(HexBankLine(6) + HexDataLines(Counting(0x1004), 16) + HexEndLine(), data),
            FlashErrorNumber::kHexFileTooLarge);
  EXPECT_TRUE(log.Has("The hexfile content does not fit into the MCM device"));
}

// Bank 4 gives the low bytes and bank 5 the high bytes. They are interleaved low and high per
// word, four words to an 8-byte page. Page addresses count words, so page 1 starts at 4.
TEST(RomDownloadData, CharacterHalvesAreInterleavedIntoWordPages) {
  RomDownloadData data;
  const std::string text =
      HexBankLine(4) + HexDataLines({0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88}, 16) + HexBankLine(5) +
      HexDataLines({0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F, 0x01, 0x02}, 16) + HexEndLine();
  ASSERT_EQ(Parse(text, data), 0);
  const PageList& character = *data.Pages(kPageListData, 2);
  ASSERT_EQ(character.size(), 2304u);
  EXPECT_EQ(character[0].Bytes(),
            (std::vector<std::uint8_t>{0x11, 0x0A, 0x22, 0x0B, 0x33, 0x0C, 0x44, 0x0D}));
  EXPECT_EQ(character[1].Bytes(),
            (std::vector<std::uint8_t>{0x55, 0x0E, 0x66, 0x0F, 0x77, 0x01, 0x88, 0x02}));
  EXPECT_EQ(character[1].Address(), 4);
  EXPECT_EQ(character[2].Address(), 8);
  EXPECT_EQ(character[2].Bytes(), std::vector<std::uint8_t>(8, 0xFF));
}

// 16 lower bytes against 8 upper bytes give a different number of pages in the two halves, which
// fails the parse.
TEST(RomDownloadData, CharacterHalvesOfDifferentLengthFailWith23) {
  testing::LogCapture log;
  RomDownloadData data;
  const std::string text = HexBankLine(4) + HexDataLines(Counting(16), 16) + HexBankLine(5) +
                           HexDataLines(Counting(8), 16) + HexEndLine();
  EXPECT_EQ(Parse(text, data), FlashErrorNumber::kHexFileParse);
  EXPECT_TRUE(
      log.Has("Post Processing error occured caused by different number of lower and upper Character pages"));
  EXPECT_FALSE(data.IsParsed());
}

// An empty path is refused before any file is opened. A path to a file that does not exist fails
// at opening. Neither marks the data parsed.
TEST(RomDownloadData, EmptyNameGives62AndAMissingFile22) {
  testing::LogCapture log;
  RomDownloadData data;
  HexFile hex;
  EXPECT_EQ(ParseRomHexFile(data, hex, Layout(), kWriteModes), FlashErrorNumber::kNoFileName);
  EXPECT_TRUE(log.Has("The Hexfile name is empty"));
  hex.SetPath(romtest::ScratchPath("missing.hex"));
  EXPECT_EQ(ParseRomHexFile(data, hex, Layout(), kWriteModes), FlashErrorNumber::kHexFileOpen);
  EXPECT_FALSE(data.IsParsed());
}

// A message is the mode, the high and low address bytes, and 8 cells at a stride of 16. Messages 0
// to 15 cover cells 0 to 127, so message 16 starts at 0x80 and carries cell 0x80's value 0x80. The
// last group starts at 0xFF80, which makes the last address 0xFF8F.
TEST(RomDownloadData, FirstProgramMessagesCarryCellsSixteenApart) {
  RomDownloadData data;
  ASSERT_EQ(Parse(HexBankLine(0) + HexDataLines(Counting(256), 16) + HexEndLine(), data), 0);
  const MessageList& messages = *data.Messages(0);
  ASSERT_EQ(messages.size(), 8192u);
  EXPECT_EQ(messages[0],
            (std::vector<std::uint8_t>{0x88, 0x00, 0x00, 0x00, 0x10, 0x20, 0x30, 0x40, 0x50, 0x60, 0x70}));
  EXPECT_EQ(messages[1],
            (std::vector<std::uint8_t>{0x88, 0x00, 0x01, 0x01, 0x11, 0x21, 0x31, 0x41, 0x51, 0x61, 0x71}));
  EXPECT_EQ(messages[16][0], 0x88);
  EXPECT_EQ(messages[16][1], 0x00);
  EXPECT_EQ(messages[16][2], 0x80);
  EXPECT_EQ(messages[16][3], 0x80);
  EXPECT_EQ(messages.back()[1], 0xFF);
  EXPECT_EQ(messages.back()[2], 0x8F);
}

// Each character message carries the low and high bytes of four words 16 apart: 0x00/0x80,
// 0x10/0x90, and so on. Sixteen messages cover 64 words, so message 16 starts at 0x40.
TEST(RomDownloadData, FirstCharacterMessageCarriesLowerAndUpperBytesOfWordsSixteenApart) {
  RomDownloadData data;
  const std::vector<std::uint8_t> lower = Counting(64, 0x00);
  const std::vector<std::uint8_t> upper = Counting(64, 0x80);
  ASSERT_EQ(Parse(HexBankLine(4) + HexDataLines(lower, 16) + HexBankLine(5) + HexDataLines(upper, 16) +
                      HexEndLine(),
                  data),
            0);
  const MessageList& messages = *data.Messages(2);
  ASSERT_EQ(messages.size(), 2304u);
  EXPECT_EQ(messages[0],
            (std::vector<std::uint8_t>{0x90, 0x00, 0x00, 0x00, 0x80, 0x10, 0x90, 0x20, 0xA0, 0x30, 0xB0}));
  EXPECT_EQ(messages[15][2], 0x0F);
  EXPECT_EQ(messages[16][2], 0x40);
}

// Every cell of every section is carried by exactly one message, with its page's bytes.
TEST(RomDownloadData, TheMessagesOfASectionCoverEachCellOnce) {
  const romtest::RomImage image = romtest::MakeRomImage(7);
  RomDownloadData data;
  ASSERT_EQ(Parse(romtest::RomHexText(image, 0xFFFFFFFF, 16), data), 0);
  for (std::int32_t section = 0; section < 3; ++section) {
    const RomSectionLayout& row = kRomSections[section];
    const std::size_t cellBytes = static_cast<std::size_t>(row.bytesPerCell);
    std::vector<int> seen(row.lastCell + 1, 0);
    for (const std::vector<std::uint8_t>& m : *data.Messages(section)) {
      ASSERT_EQ(m.size(), 3 + static_cast<std::size_t>(row.pageCells) * cellBytes);
      EXPECT_EQ(m[0], kWriteModes[section]);
      const std::uint32_t a = static_cast<std::uint32_t>(m[1] << 8 | m[2]);
      for (std::int32_t k = 0; k < row.pageCells; ++k) {
        // Cell k of a message lies 16k cells after its address. For example, address 0x0001
        // carries cells 1, 17, 33, and so on.
        const std::uint32_t cell = a + 16u * static_cast<std::uint32_t>(k);
        ASSERT_LE(cell, row.lastCell);
        ++seen[cell];
        if (section == 0) {
          EXPECT_EQ(m[3 + k], image.program[cell]);
        } else if (section == 1) {
          EXPECT_EQ(m[3 + k], image.packet26[cell]);
        } else {
          EXPECT_EQ(m[3 + 2 * k], image.character[cell] & 0xFF);
          EXPECT_EQ(m[4 + 2 * k], image.character[cell] >> 8);
        }
      }
    }
    for (std::uint32_t cell = 0; cell <= row.lastCell; ++cell)
      ASSERT_EQ(seen[cell], 1) << section << " " << cell;
  }
}

// Before any parse, PrepareQuickSend succeeds but builds no messages. The erased list is null, and
// section index 3 is null too, since sections run from 0 to 2.
TEST(RomDownloadData, NoMessagesWithoutParsedData) {
  RomDownloadData data;
  EXPECT_EQ(data.PrepareQuickSend(0x88, 0x98, 0x90), 0);
  EXPECT_EQ(data.PageCount(kPageListQuickSend, 0), 0);
  EXPECT_EQ(data.Pages(kPageListErased, 0), nullptr);
  EXPECT_EQ(data.Pages(kPageListData, 3), nullptr);
}

}  // namespace
}  // namespace orvik::flash
