/*
 * Tests how HEX text becomes flash download data: per-section erased page lists, data pages cut at
 * 256 bytes from bank records, and 259-byte quick-send messages. Build does the same steps as the
 * device's parse: it makes the erased pages, reads records with HexFile::ReadStream, then calls
 * BuildFlashDownloadData. ExpectInvariants then checks the shape of every list. ReferenceBuild
 * shows the routing: banks 0..3 go to Program, banks 4 and 5 interleave into Character, and bank 6
 * goes to Packet26, with Test a copy of it. A seeded random comparison runs against
 * ReferenceBuild. File-based parse tests check that a failure releases the data pages but keeps
 * the erased ones.
 */
#include "flash_download_data.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "flash_error_number.h"
#include "flash_layout.h"
#include "hex_file.h"
#include "hex_text_lines.h"
#include "log_capture.h"

namespace orvik::flash {
namespace {

using testing::BankLine;
using testing::DataLines;
using testing::EndLine;
using testing::HexLine;
using testing::LogCapture;
using testing::Pattern;

// Most tests use the N1 layout, whose Program section has 512 pages; N2 256K has 1024.
const FlashLayout kN1(kMemoryVariantN1, kDelayVariantWrite1ms, 0xA5);
const FlashLayout kN2_256(kMemoryVariantN2_256K, kDelayVariantWrite2ms, 0xA5);

struct Built {
  int result = -1;
  FlashDownloadData data;
};

// Erased pages, then the data pages of the text, as the device's parse builds them.
std::unique_ptr<Built> Build(const std::string& text, const FlashLayout& layout = kN1) {
  auto built = std::make_unique<Built>();
  built->data.ConstructEmptyPages(SectionGeometriesOf(layout));
  RawRecordList records;
  std::istringstream in(text);
  // A read failure skips building, so the data keeps only its erased pages.
  built->result = HexFile::ReadStream(in, records);
  if (built->result == 0) built->result = BuildFlashDownloadData(built->data, records, layout);
  return built;
}

std::vector<uint8_t> Erased() {
  return std::vector<uint8_t>(256, 0xFF);
}

// The caller must keep from + count within the vector's size.
std::vector<uint8_t> Slice(const std::vector<uint8_t>& bytes, size_t from, size_t count) {
  return std::vector<uint8_t>(bytes.begin() + static_cast<std::ptrdiff_t>(from),
                              bytes.begin() + static_cast<std::ptrdiff_t>(from + count));
}

// Every page of every list follows the invariants: page counts, ascending addresses from the
// section's first line, state = section, one 259-byte message per data page.
void ExpectInvariants(const FlashDownloadData& data, const FlashLayout& layout) {
  for (int s = 0; s < kFlashSectionCount; ++s) {
    for (int kind : {kPageListErased, kPageListData}) {
      const PageList& pages = *data.Pages(kind, s);
      ASSERT_EQ(static_cast<int>(pages.size()), layout.SectionPageCount(s)) << "section " << s;
      for (size_t i = 0; i < pages.size(); ++i) {
        // Addresses count 16-byte lines, so each 256-byte page is 16 lines further than the
        // previous one.
        EXPECT_EQ(pages[i].Address(), layout.SectionFirstLine(s) + 16 * i);
        EXPECT_EQ(pages[i].State(), s);
        EXPECT_EQ(pages[i].Bytes().size(), 256u);
      }
    }
    const MessageList& messages = *data.QuickSendMessages(s);
    ASSERT_EQ(messages.size(), data.Pages(kPageListData, s)->size());
    uint8_t write = 0;
    // The write mode byte of the section's write task, which must lead every quick-send message.
    layout.GetModeByte(kSectionTaskTable[s].write, write);
    for (size_t i = 0; i < messages.size(); ++i) {
      const DataPage& page = (*data.Pages(kPageListData, s))[i];
      ASSERT_EQ(messages[i].size(), 259u);
      EXPECT_EQ(messages[i][0], write);
      EXPECT_EQ(messages[i][1], page.Address() >> 8);
      EXPECT_EQ(messages[i][2], page.Address() & 0xFF);
      EXPECT_EQ(Slice(messages[i], 3, 256), page.Bytes());
    }
  }
}

TEST(FlashDownloadData, Bank0Of64KGivesProgramPagesThenErased) {
  // 65536 bytes make 256 pages, the first half of N1's 512 Program pages; the rest stay erased.
  const std::vector<uint8_t> bytes = Pattern(65536, 1);
  auto built = Build(BankLine(0) + DataLines(bytes) + EndLine());
  ASSERT_EQ(built->result, 0);
  ASSERT_TRUE(built->data.IsParsed());
  ExpectInvariants(built->data, kN1);
  const PageList& program = *built->data.Pages(kPageListData, kFlashSectionProgram);
  for (size_t i = 0; i < 256; ++i) EXPECT_EQ(program[i].Bytes(), Slice(bytes, 256 * i, 256)) << i;
  for (size_t i = 256; i < 512; ++i) EXPECT_EQ(program[i].Bytes(), Erased()) << i;
  EXPECT_EQ(program[255].Address(), 4080);
  for (int s : {kFlashSectionPacket26, kFlashSectionCharacter, kFlashSectionTest}) {
    for (const DataPage& page : *built->data.Pages(kPageListData, s)) EXPECT_EQ(page.Bytes(), Erased());
  }
}

TEST(FlashDownloadData, OnlyAnEndRecordGivesErasedPages) {
  auto built = Build(EndLine(), kN2_256);
  ASSERT_EQ(built->result, 0);
  ExpectInvariants(built->data, kN2_256);
  for (int s = 0; s < kFlashSectionCount; ++s) {
    EXPECT_EQ(*built->data.Pages(kPageListData, s), *built->data.Pages(kPageListErased, s));
  }
}

TEST(FlashDownloadData, CharacterInterleavesEvenAndOddBanks) {
  std::vector<uint8_t> even = Pattern(256, 2), odd = Pattern(256, 3);
  even[0] = 0x11;
  even[1] = 0x22;
  odd[0] = 0xAA;
  odd[1] = 0xBB;
  auto built = Build(BankLine(4) + DataLines(even) + BankLine(5) + DataLines(odd) + EndLine());
  ASSERT_EQ(built->result, 0);
  ExpectInvariants(built->data, kN1);
  const PageList& character = *built->data.Pages(kPageListData, kFlashSectionCharacter);
  // Bytes alternate even bank, then odd bank: 0x11, 0xAA, 0x22, 0xBB.
  EXPECT_EQ(Slice(character[0].Bytes(), 0, 4), (std::vector<uint8_t>{0x11, 0xAA, 0x22, 0xBB}));
  for (size_t i = 0; i < 256; ++i) {
    // Byte i of each bank lands in page i / 128 at offset 2i mod 256; i = 130 goes to page 1 at
    // offsets 4 and 5. The 512 joined bytes fill two pages, so page 2 stays erased.
    const DataPage& page = character[i / 128];
    EXPECT_EQ(page.Bytes()[(2 * i) % 256], even[i]);
    EXPECT_EQ(page.Bytes()[(2 * i) % 256 + 1], odd[i]);
  }
  EXPECT_EQ(character[2].Bytes(), Erased());
}

TEST(FlashDownloadData, UnequalCharacterBanksFail) {
  LogCapture log;
  auto built =
      Build(BankLine(4) + DataLines(Pattern(512, 2)) + BankLine(5) + DataLines(Pattern(256, 3)) + EndLine());
  EXPECT_EQ(built->result, flash_error::kHexFileParse);
  EXPECT_TRUE(
      log.Has("Post Processing error occured caused by different number of lower and upper Character pages"));
  EXPECT_FALSE(built->data.IsParsed());
  // The failure releases the data and quick-send lists while the 512 erased Program pages remain.
  EXPECT_EQ(built->data.PageCount(kPageListData, kFlashSectionProgram), 0);
  EXPECT_EQ(built->data.PageCount(kPageListQuickSend, kFlashSectionProgram), 0);
  EXPECT_EQ(built->data.PageCount(kPageListErased, kFlashSectionProgram), 512);
}

TEST(FlashDownloadData, TestIsACopyOfPacket26) {
  const std::vector<uint8_t> bytes = Pattern(1024, 4);
  // 32-byte records; 1024 bytes make 4 Packet26 pages, and page 4 stays erased.
  auto built = Build(BankLine(6) + DataLines(bytes, 32) + EndLine());
  ASSERT_EQ(built->result, 0);
  ExpectInvariants(built->data, kN1);
  const PageList& pk26 = *built->data.Pages(kPageListData, kFlashSectionPacket26);
  const PageList& test = *built->data.Pages(kPageListData, kFlashSectionTest);
  for (size_t i = 0; i < pk26.size(); ++i) EXPECT_EQ(test[i].Bytes(), pk26[i].Bytes());
  EXPECT_EQ(pk26[0].Address(), 0x2100);
  EXPECT_EQ(test[0].Address(), 0x2000);
  EXPECT_EQ(pk26[3].Bytes(), Slice(bytes, 768, 256));
  EXPECT_EQ(pk26[4].Bytes(), Erased());
}

TEST(FlashDownloadData, WithoutEndRecordCharacterAndTestStayErased) {
  // Without an end record, Program and Packet26 take their data but Test stays erased, since the
  // copy into Test is made at the end record.
  auto built = Build(BankLine(0) + DataLines(Pattern(256, 5)) + BankLine(6) + DataLines(Pattern(256, 6)));
  ASSERT_EQ(built->result, 0);
  ExpectInvariants(built->data, kN1);
  EXPECT_EQ((*built->data.Pages(kPageListData, kFlashSectionProgram))[0].Bytes(), Pattern(256, 5));
  EXPECT_EQ((*built->data.Pages(kPageListData, kFlashSectionPacket26))[0].Bytes(), Pattern(256, 6));
  EXPECT_EQ((*built->data.Pages(kPageListData, kFlashSectionTest))[0].Bytes(), Erased());
}

TEST(FlashDownloadData, CharacterDataWithoutEndRecordFails) {
  LogCapture log;
  // The Character banks are joined only at the end record, so without one their data fails the
  // parse.
  auto built = Build(BankLine(4) + DataLines(Pattern(256, 5)) + BankLine(5) + DataLines(Pattern(256, 6)));
  EXPECT_EQ(built->result, flash_error::kHexFileParse);
  EXPECT_TRUE(log.HasPart("Character data has no end-of-file record"));
}

TEST(FlashDownloadData, TooManyProgramPagesGive24) {
  LogCapture log;
  std::string text;
  // Two 64K banks make 512 pages and fill N1's Program section; one more page from bank 2 makes
  // 513 and gives kHexFileTooLarge.
  for (uint16_t bank = 0; bank < 2; ++bank) text += BankLine(bank) + DataLines(Pattern(65536, bank));
  text += BankLine(2) + DataLines(Pattern(256, 9)) + EndLine();
  auto built = Build(text);
  EXPECT_EQ(built->result, flash_error::kHexFileTooLarge);
  EXPECT_TRUE(log.Has("The hexfile content does not fit into the MCM device"));
  EXPECT_FALSE(built->data.IsParsed());
  EXPECT_EQ(built->data.PageCount(kPageListData, kFlashSectionProgram), 0);
}

TEST(FlashDownloadData, PartialLastPageIsPaddedNotDropped) {
  const std::vector<uint8_t> bytes = Pattern(300, 7);
  auto built = Build(BankLine(0) + DataLines(bytes) + EndLine());
  ASSERT_EQ(built->result, 0);
  const PageList& program = *built->data.Pages(kPageListData, kFlashSectionProgram);
  EXPECT_EQ(program[0].Bytes(), Slice(bytes, 0, 256));
  std::vector<uint8_t> second = Slice(bytes, 256, 44);
  second.resize(256, 0xFF);
  EXPECT_EQ(program[1].Bytes(), second);
  EXPECT_EQ(program[1].Address(), 16);
}

TEST(FlashDownloadData, PagesAreCutAt256BytesWhateverTheRecordSize) {
  const std::vector<uint8_t> bytes = Pattern(768, 8);
  // 48-byte records do not divide 256: the record covering bytes 240..287 is split across pages 0
  // and 1.
  auto built = Build(BankLine(0) + DataLines(bytes, 48) + EndLine());
  ASSERT_EQ(built->result, 0);
  const PageList& program = *built->data.Pages(kPageListData, kFlashSectionProgram);
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ(program[i].Bytes(), Slice(bytes, 256 * i, 256));
  EXPECT_EQ(program[3].Bytes(), Erased());
}

TEST(FlashDownloadData, EachBankStartsANewPage) {
  const std::vector<uint8_t> first = Pattern(100, 1), second = Pattern(256, 2);
  auto built = Build(BankLine(0) + DataLines(first) + BankLine(1) + DataLines(second) + EndLine());
  ASSERT_EQ(built->result, 0);
  const PageList& program = *built->data.Pages(kPageListData, kFlashSectionProgram);
  std::vector<uint8_t> padded = first;
  padded.resize(256, 0xFF);
  EXPECT_EQ(program[0].Bytes(), padded);
  EXPECT_EQ(program[1].Bytes(), second);
  EXPECT_EQ(program[1].Address(), 16);
}

TEST(FlashDownloadData, ExtendedSegmentRecordsSelectBanksToo) {
  // The second argument selects record type 2, extended segment, instead of type 4, extended
  // linear.
  auto built = Build(BankLine(6, 2) + DataLines(Pattern(256, 3)) + EndLine());
  ASSERT_EQ(built->result, 0);
  EXPECT_EQ((*built->data.Pages(kPageListData, kFlashSectionPacket26))[0].Bytes(), Pattern(256, 3));
}

TEST(FlashDownloadData, DataBeforeAnyBankFails) {
  LogCapture log;
  auto built = Build(DataLines(Pattern(256, 3)) + EndLine());
  EXPECT_EQ(built->result, flash_error::kHexFileParse);
  EXPECT_TRUE(log.HasPart("comes before any extended address record"));
}

TEST(FlashDownloadData, BanksAbove6Fail) {
  LogCapture log;
  // Only banks 0..6 map to a section.
  auto built = Build(BankLine(7) + DataLines(Pattern(256, 3)) + EndLine());
  EXPECT_EQ(built->result, flash_error::kHexFileParse);
  EXPECT_TRUE(log.HasPart("selects bank 7"));
}

TEST(FlashDownloadData, EverythingAfterTheFirstEndRecordIsIgnored) {
  // The first end record ends the build: the later bank 0 and bank 4 data is ignored, and Test
  // holds the copy of the bank 6 page.
  auto built = Build(BankLine(6) + DataLines(Pattern(256, 3)) + EndLine() + BankLine(0) +
                     DataLines(Pattern(256, 4)) + BankLine(4) + DataLines(Pattern(256, 5)) + EndLine());
  ASSERT_EQ(built->result, 0);
  ExpectInvariants(built->data, kN1);
  EXPECT_EQ((*built->data.Pages(kPageListData, kFlashSectionProgram))[0].Bytes(), Erased());
  EXPECT_EQ((*built->data.Pages(kPageListData, kFlashSectionCharacter))[0].Bytes(), Erased());
  EXPECT_EQ((*built->data.Pages(kPageListData, kFlashSectionTest))[0].Bytes(), Pattern(256, 3));
}

TEST(FlashDownloadData, Types3And5StartNoPage) {
  const std::vector<uint8_t> bytes = Pattern(256, 6);
  // The type 5 and type 3 records between the two halves do not start a new page, so 128 + 128
  // bytes fill page 0.
  const std::string text = BankLine(0) + DataLines(Slice(bytes, 0, 128)) + HexLine(5, 0, {0, 0, 0, 0}) +
                           HexLine(3, 0, {0, 0, 0, 0}) + DataLines(Slice(bytes, 128, 128), 16, 128) +
                           EndLine();
  auto built = Build(text);
  ASSERT_EQ(built->result, 0);
  EXPECT_EQ((*built->data.Pages(kPageListData, kFlashSectionProgram))[0].Bytes(), bytes);
  EXPECT_EQ((*built->data.Pages(kPageListData, kFlashSectionProgram))[1].Bytes(), Erased());
}

TEST(FlashDownloadData, QuickSendMessageOfTheSecondProgramPage) {
  auto built = Build(BankLine(0) + DataLines(Pattern(512, 6)) + EndLine());
  ASSERT_EQ(built->result, 0);
  const QuickSendMessage& message = (*built->data.QuickSendMessages(kFlashSectionProgram))[1];
  ASSERT_EQ(message.size(), 259u);
  EXPECT_EQ(Slice(message, 0, 3), (std::vector<uint8_t>{0x80, 0x00, 0x10}));
  EXPECT_EQ(built->data.PageCount(kPageListQuickSend, kFlashSectionCharacter), 128);
  EXPECT_EQ((*built->data.QuickSendMessages(kFlashSectionCharacter))[0][0], 0x93);
  EXPECT_EQ((*built->data.QuickSendMessages(kFlashSectionTest))[0][0], 0x81);
  EXPECT_EQ((*built->data.QuickSendMessages(kFlashSectionPacket26))[0][0], 0x82);
  // An out-of-range list kind or section gives nullptr from Pages and 0 from PageCount.
  EXPECT_EQ(built->data.Pages(3, 0), nullptr);
  EXPECT_EQ(built->data.Pages(2, 4), nullptr);
  EXPECT_EQ(built->data.PageCount(7, 0), 0);
}

// The page rules before partial pages were padded and carried, written out for comparison:
// a page starts at the first data record after a non-data record or after a full page and
// takes its address from its section's counter; only full accumulators become pages.
struct ReferencePages {
  PageList program, packet26, character, test;
};

// Counters start at p for Program, c for Character and k for Packet26, and Test starts at t. Only
// whole 256-byte accumulations become pages, so this matches the real build only on files made of
// whole pages.
ReferencePages ReferenceBuild(const RawRecordList& records, uint16_t p, uint16_t c, uint16_t k, uint16_t t) {
  ReferencePages out;
  PageList lower, upper;
  // Index 0 is Program, 1 the even Character bank, 2 the odd bank, 3 Packet26; states holds the
  // section number each page carries.
  std::vector<uint8_t> acc[4];  // program, lower, upper, packet26
  PageList* lists[4] = {&out.program, &lower, &upper, &out.packet26};
  const int states[4] = {0, 2, 2, 1};
  uint16_t counters[3] = {p, c, k};  // program, character, packet26
  int target = -1;
  bool pending = false;
  uint16_t pageAddress = 0;
  HexRecord record;
  int latestType = -1;
  HexRecord latest;
  for (const RawRecord& raw : records) {
    const int type = HexRecordType(raw);
    // The end record joins the Character halves byte by byte into pages from line c, and copies
    // each Packet26 page into Test at t + 16 * i.
    if (type == 1) {
      std::vector<uint8_t> lo, hi, joined;
      for (auto& page : lower) lo.insert(lo.end(), page.Bytes().begin(), page.Bytes().end());
      for (auto& page : upper) hi.insert(hi.end(), page.Bytes().begin(), page.Bytes().end());
      uint16_t line = c;
      // hi must be at least as long as lo; the random test balances the two banks beforehand.
      for (size_t i = 0; i < lo.size(); ++i) {
        joined.push_back(lo[i]);
        joined.push_back(hi[i]);
        if (joined.size() == 256) {
          out.character.emplace_back(2, line, joined);
          joined.clear();
          line += 16;
        }
      }
      for (size_t i = 0; i < out.packet26.size(); ++i) {
        out.test.emplace_back(3, static_cast<uint16_t>(t + 16 * i), out.packet26[i].Bytes());
      }
      latestType = 1;
      pending = true;
      continue;
    }
    record.Fill(type, raw);
    // Any non-data record, not only bank records, makes the next data record start a page; the
    // bank comes from the latest such record.
    if (type != 0) {
      latest = record;
      latestType = type;
      pending = true;
      continue;
    }
    if (pending) {
      // Any type other than 4 is read as an extended segment value.
      const int bank = latestType == 4 ? latest.ExtendedLinearValue() : latest.ExtendedSegmentValue();
      if (bank <= 3) {
        pageAddress = counters[0];
        counters[0] += 16;
        target = 0;
      } else if (bank == 4 || bank == 5) {
        pageAddress = counters[1];
        counters[1] += 16;
        target = bank == 4 ? 1 : 2;
      } else if (bank == 6) {
        pageAddress = counters[2];
        counters[2] += 16;
        target = 3;
      }
      pending = false;
    }
    if (target < 0) continue;
    acc[target].insert(acc[target].end(), record.Data().begin(), record.Data().end());
    if (acc[target].size() == 256) {
      lists[target]->emplace_back(states[target], pageAddress, acc[target]);
      acc[target].clear();
      // After a full page, the next data record starts a new page with the next counter value.
      pending = true;
    }
  }
  return out;
}

TEST(FlashDownloadData, WholePageFilesGiveTheSamePagesAsBefore) {
  uint32_t seed = 12345;
  // A linear congruential generator with a fixed seed, so every run builds the same 40 files; each
  // draw gives (seed >> 16) % n.
  auto next = [&seed](uint32_t n) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) % n;
  };
  for (int round = 0; round < 40; ++round) {
    std::string text;
    int characterPages[2] = {0, 0};
    int programPages = 0, packet26Pages = 0;
    // 16 and 32 both divide 256, so page edges fall on record edges, as ReferenceBuild requires.
    const size_t recordSize = next(2) ? 16 : 32;
    const int banks = 1 + static_cast<int>(next(6));
    auto addBank = [&](uint16_t bank, int pages) {
      text += BankLine(bank, next(2) ? 4 : 2) +
              DataLines(Pattern(256 * pages, static_cast<uint8_t>(next(256))), recordSize);
    };
    for (int b = 0; b < banks; ++b) {
      // Banks are drawn from 0..6 only, each one mapping to a section.
      const uint16_t bank = static_cast<uint16_t>(next(7));
      const int pages = 1 + static_cast<int>(next(3));
      if (bank <= 3) programPages += pages;
      if (bank == 6) packet26Pages += pages;
      // Bank 6 blocks that would take Packet26 past 16 pages are dropped; the count still grows,
      // so later bank 6 blocks are dropped too.
      if (bank == 6 && packet26Pages > 16) continue;
      if (bank == 4 || bank == 5) characterPages[bank - 4] += pages;
      addBank(bank, pages);
    }
    // A block of the missing page count is added to the shorter Character bank so both halves
    // match, which the build requires.
    if (characterPages[0] != characterPages[1]) {
      const int missing = characterPages[0] - characterPages[1];
      addBank(missing > 0 ? 5 : 4, missing > 0 ? missing : -missing);
    }
    text += EndLine();
    RawRecordList records;
    std::istringstream in(text);
    ASSERT_EQ(HexFile::ReadStream(in, records), 0);
    const ReferencePages reference = ReferenceBuild(records, 0, 0, 0x2100, 0x2000);
    FlashDownloadData data;
    // Same start lines as the reference: Program 0, Character 0, Packet26 0x2100, Test 0x2000, in
    // ReferenceBuild's p, c, k, t order.
    ASSERT_EQ(data.ConstructPages(records, 0, 0, 0x2100, 0x2000), 0) << "round " << round;
    const PageList* lists[4] = {data.Pages(kPageListData, 0), data.Pages(kPageListData, 1),
                                data.Pages(kPageListData, 2), data.Pages(kPageListData, 3)};
    EXPECT_EQ(*lists[0], reference.program) << "round " << round;
    EXPECT_EQ(*lists[1], reference.packet26) << "round " << round;
    EXPECT_EQ(*lists[2], reference.character) << "round " << round;
    EXPECT_EQ(*lists[3], reference.test) << "round " << round;
    // Guards against a generator that yields no pages: with the fixed seed, late rounds with more
    // than three banks must give some pages.
    EXPECT_FALSE(reference.program.empty() && reference.packet26.empty() && reference.character.empty() &&
                 round > 30 && banks > 3);
  }
}

TEST(FlashDownloadData, ParseFailuresKeepTheErasedPages) {
  LogCapture log;
  FlashDownloadData data;
  HexFile file;
  // A default-constructed data still ends up with 512 erased Program pages, so ParseFlashHexFile
  // builds them even when it fails on the file name.
  EXPECT_EQ(ParseFlashHexFile(data, file, kN1), flash_error::kNoFileName);
  EXPECT_TRUE(log.Has("The Hexfile name is empty"));
  EXPECT_EQ(data.PageCount(kPageListErased, kFlashSectionProgram), 512);
  EXPECT_EQ(data.PageCount(kPageListData, kFlashSectionProgram), 0);
  EXPECT_FALSE(data.IsParsed());
  file.SetPath("no-such.hex");
  EXPECT_EQ(ParseFlashHexFile(data, file, kN1), flash_error::kHexFileOpen);
  EXPECT_EQ(data.PageCount(kPageListErased, kFlashSectionTest), 16);
}

TEST(FlashDownloadData, ParseReadsTheFileAndReleasesOnAFailure) {
  LogCapture log;
  const std::string path = "flash_download_data_test.hex";
  {
    // The inner scope closes the stream so the file is flushed before it is parsed.
    std::ofstream out(path, std::ios::binary);
    out << BankLine(0) << DataLines(Pattern(256, 1)) << EndLine();
  }
  FlashDownloadData data;
  HexFile file;
  file.SetPath(path);
  EXPECT_EQ(ParseFlashHexFile(data, file, kN2_256), 0);
  EXPECT_TRUE(data.IsParsed());
  ExpectInvariants(data, kN2_256);
  EXPECT_TRUE(log.Has("Parsing the hexfile..."));
  {
    std::ofstream out(path, std::ios::binary);
    // Bank 9 fails the second parse; the same data object loses the first parse's data and
    // quick-send pages but keeps N2 256K's 1024 erased Program pages.
    out << BankLine(9) << DataLines(Pattern(256, 1)) << EndLine();
  }
  EXPECT_EQ(ParseFlashHexFile(data, file, kN2_256), flash_error::kHexFileParse);
  EXPECT_FALSE(data.IsParsed());
  EXPECT_EQ(data.PageCount(kPageListData, 0), 0);
  EXPECT_EQ(data.PageCount(kPageListQuickSend, 0), 0);
  EXPECT_EQ(data.PageCount(kPageListErased, 0), 1024);
  // The EXPECTs above do not abort the test, so the file is still removed when one fails.
  std::remove(path.c_str());
}

}  // namespace
}  // namespace orvik::flash
