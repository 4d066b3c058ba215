// The download data of the fixture HEX files in fixtures/ (written by make_fixtures.py),
// read from disk through the device's parse.
#include <gtest/gtest.h>

#include <functional>

#include "flash_download_data.h"
#include "flash_error_number.h"
#include "flash_layout.h"
#include "hex_file.h"
#include "hex_text_lines.h"
#include "log_capture.h"

namespace orvik::flash {
namespace {

using testing::LogCapture;
using testing::Pattern;

// Joins the build-time fixture folder and the file name with "/"; under Windows the result also
// gets a "Z:" drive prefix.
std::string FixturePath(const std::string& name) {
#ifdef _WIN32
  return std::string("Z:") + ORVIK_CORE_FIXTURES + "/" + name;
#else
  return std::string(ORVIK_CORE_FIXTURES) + "/" + name;
#endif
}

// Copies count bytes starting at index from. The iterators are not range-checked, so callers keep
// from + count within bytes.
std::vector<uint8_t> Slice(const std::vector<uint8_t>& bytes, size_t from, size_t count) {
  return std::vector<uint8_t>(bytes.begin() + static_cast<std::ptrdiff_t>(from),
                              bytes.begin() + static_cast<std::ptrdiff_t>(from + count));
}

// Pads a short page to the 256-byte page size with 0xFF, the byte kErased holds throughout; e.g.
// 44 data bytes gain 212 bytes of 0xFF.
std::vector<uint8_t> Padded(std::vector<uint8_t> bytes) {
  bytes.resize(256, 0xFF);
  return bytes;
}

const std::vector<uint8_t> kErased(256, 0xFF);

// One parameter case: the fixture file, the result the parse must return, a log line it must write
// (empty text skips the log check), and a check of the pages that runs only when the result is 0.
struct Fixture {
  const char* file;
  int result;
  const char* logged;
  std::function<void(const FlashDownloadData&)> check;
};

// Dereferences the list pointer from Pages and indexes it without bounds checks, so it relies on
// the page counts asserted before check runs.
const PageList& DataOf(const FlashDownloadData& d, int section) {
  return *d.Pages(kPageListData, section);
}

const Fixture kFixtures[] = {
    {"sections.hex", 0, "",
     [](const FlashDownloadData& d) {
       const std::vector<uint8_t> program = Pattern(4096, 1), pk26 = Pattern(1024, 2);
       const std::vector<uint8_t> even = Pattern(512, 3), odd = Pattern(512, 4);
       // The 4096 program bytes fill pages 0..15 exactly, so page 16 is the first page with no
       // data and must be erased.
       for (size_t i = 0; i < 16; ++i) EXPECT_EQ(DataOf(d, 0)[i].Bytes(), Slice(program, 256 * i, 256));
       EXPECT_EQ(DataOf(d, 0)[16].Bytes(), kErased);
       for (size_t i = 0; i < 4; ++i) {
         EXPECT_EQ(DataOf(d, 1)[i].Bytes(), Slice(pk26, 256 * i, 256));
         EXPECT_EQ(DataOf(d, 3)[i].Bytes(), Slice(pk26, 256 * i, 256));
         // Section 3 page addresses advance by 16 per page, e.g. page 3 sits at 0x2000 + 48 =
         // 0x2030.
         EXPECT_EQ(DataOf(d, 3)[i].Address(), 0x2000 + 16 * i);
       }
       for (size_t i = 0; i < 512; ++i) {
         // Section 2 interleaves two 512-byte streams, even[i] at byte 2i and odd[i] at byte 2i+1
         // counted over the section, so a page holds 128 values of each; e.g. i = 130 lands in
         // page 1 at bytes 4 and 5.
         EXPECT_EQ(DataOf(d, 2)[i / 128].Bytes()[(2 * i) % 256], even[i]);
         EXPECT_EQ(DataOf(d, 2)[i / 128].Bytes()[(2 * i) % 256 + 1], odd[i]);
       }
       EXPECT_EQ(DataOf(d, 2)[4].Bytes(), kErased);
       EXPECT_EQ((*d.QuickSendMessages(2))[1][2], 0x10);
     }},
    {"partial_pages.hex", 0, "",
     [](const FlashDownloadData& d) {
       const std::vector<uint8_t> first = Pattern(300, 5);
       EXPECT_EQ(DataOf(d, 0)[0].Bytes(), Slice(first, 0, 256));
       // 300 bytes of data: page 0 takes 256, and page 1 holds the last 44 followed by 0xFF
       // padding.
       EXPECT_EQ(DataOf(d, 0)[1].Bytes(), Padded(Slice(first, 256, 44)));
       EXPECT_EQ(DataOf(d, 0)[2].Bytes(), Pattern(256, 6));
       // Page 2 starts 2 × 16 = 32 lines in, matching the 16-per-page step of section 3.
       EXPECT_EQ(DataOf(d, 0)[2].Address(), 32);
     }},
    {"segment_banks.hex", 0, "",
     [](const FlashDownloadData& d) {
       EXPECT_EQ(DataOf(d, 1)[0].Bytes(), Pattern(256, 7));
       EXPECT_EQ(DataOf(d, 1)[1].Bytes(), kErased);
     }},
    {"after_end.hex", 0, "",
     [](const FlashDownloadData& d) {
       EXPECT_EQ(DataOf(d, 0)[0].Bytes(), Pattern(256, 8));
       EXPECT_EQ(DataOf(d, 1)[0].Bytes(), kErased);
       EXPECT_EQ(DataOf(d, 3)[0].Bytes(), kErased);
     }},
    {"no_bank.hex", FlashErrorNumber::kHexFileParse,
     "Constructing the datapages failed because data record 1 comes before any extended address record.",
     nullptr},
    {"bank7.hex", FlashErrorNumber::kHexFileParse,
     "Constructing the datapages failed because record 1 selects bank 7 (0 to 6 are known).", nullptr},
    {"character_unequal.hex", FlashErrorNumber::kHexFileParse,
     "Post Processing error occured caused by different number of lower and upper Character pages", nullptr},
    {"short_record.hex", FlashErrorNumber::kHexFileParse,
     "Reading the hexfile failed because the record at line 2 is too short for its type.", nullptr},
};

class Fixtures : public ::testing::TestWithParam<Fixture> {};

// Every case, passed or failed, must keep 512 erased program pages. A failure must leave no data
// pages in any section and the download unparsed.
TEST_P(Fixtures, ParseGivesTheExpectedPages) {
  LogCapture log;
  const Fixture& f = GetParam();
  const FlashLayout layout(kMemoryVariantN1, kDelayVariantWrite1ms, 0xA5);
  HexFile hex;
  hex.SetPath(FixturePath(f.file));
  FlashDownloadData data;
  ASSERT_EQ(ParseFlashHexFile(data, hex, layout), f.result) << f.file;
  if (*f.logged) {
    EXPECT_TRUE(log.Has(f.logged)) << f.file;
  }
  EXPECT_EQ(data.IsParsed(), f.result == 0);
  EXPECT_EQ(data.PageCount(kPageListErased, kFlashSectionProgram), 512);
  if (f.result != 0) {
    for (int s = 0; s < kFlashSectionCount; ++s) EXPECT_EQ(data.PageCount(kPageListData, s), 0);
    return;
  }
  for (int s = 0; s < kFlashSectionCount; ++s) {
    // ASSERT rather than EXPECT, so check never indexes into a list shorter than the layout's page
    // count.
    ASSERT_EQ(data.PageCount(kPageListData, s), layout.SectionPageCount(s));
    ASSERT_EQ(data.PageCount(kPageListQuickSend, s), layout.SectionPageCount(s));
  }
  f.check(data);
}

INSTANTIATE_TEST_SUITE_P(Files, Fixtures, ::testing::ValuesIn(kFixtures));

}  // namespace
}  // namespace orvik::flash
