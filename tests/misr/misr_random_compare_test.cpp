// The packed calculator against the character-by-character one on random page lists.
#include <gtest/gtest.h>

#include <random>

#include "misr_calculation.h"
#include "misr_reference.h"
#include "misr_test_pages.h"

namespace orvik::misr {
namespace {

using misr_test::Bytes;
using misr_test::Hex;
using misr_test::LineText;

// Each page appears twice, as the calculator's MisrPage and as the reference's Page, with the same
// data, line and section.
struct RandomCase {
  std::vector<MisrPage> pages;
  std::vector<misr_reference::Page> referencePages;
  MisrRequest request;
};

Bytes RandomPage(std::mt19937& random) {
  Bytes bytes(256);
  // Kinds 2 and 3 both give fully random bytes, so half the pages are fully random; in sparse
  // pages about one byte in 16 is drawn and the rest are zero.
  const int kind = random() % 4;  // erased-looking, sparse or fully random pages
  for (std::uint8_t& b : bytes) {
    switch (kind) {
      case 0:
        b = 0xFF;
        break;
      case 1:
        b = random() % 16 == 0 ? static_cast<std::uint8_t>(random()) : 0;
        break;
      default:
        b = static_cast<std::uint8_t>(random());
        break;
    }
  }
  return bytes;
}

RandomCase MakeCase(std::mt19937& random, bool aligned) {
  RandomCase c;
  const int section = random() % 4;
  const int pageCount = 1 + random() % 24;
  // Pages follow one another from a 16-aligned line below 3200. A page of the other section in
  // between is skipped, which in aligned ranges makes each following page fill the rows one page
  // lower.
  const int firstPageLine = 16 * static_cast<int>(random() % 200);
  for (int i = 0; i < pageCount; ++i) {
    // mostly the section's own pages in order; now and then one of another section
    const int pageSection = random() % 6 == 0 ? (section + 1) % 4 : section;
    const int line = firstPageLine + 16 * i;
    const std::string data = Hex(RandomPage(random));
    c.pages.push_back(MisrPage{data, LineText(line), pageSection});
    c.referencePages.push_back(misr_reference::Page{data, LineText(line), pageSection});
  }
  const int span = 16 * pageCount;
  int first = firstPageLine + static_cast<int>(random() % span);
  // The first row lies within the pages' span, and rounding it down to a multiple of 16 keeps it
  // there, since the first page's line is itself a multiple of 16.
  if (aligned) first -= first % 16;
  // The last row can lie past the last page, where rows are zero.
  const int last = std::min(first + static_cast<int>(random() % span), 0xFFFF);
  c.request.firstRow = first;
  c.request.lastRow = last;
  // The highest row is the last plus 0, 40 or 80, so rows above the last are sometimes stored but
  // must never be fed.
  c.request.highestRow = std::min(last + static_cast<int>(random() % 3) * 40, 0xFFFF);
  c.request.section = section;
  // Every row width here is at least 128, so each generated request is one the calculator accepts.
  c.request.rowWidth = random() % 2 ? 136 : 128 + static_cast<int>(random() % 64);
  return c;
}

void CompareOn(std::uint32_t seed, bool aligned, int cases) {
  std::mt19937 random(seed);
  for (int i = 0; i < cases; ++i) {
    const RandomCase c = MakeCase(random, aligned);
    const MisrResult packed = CalculateMisr(c.request, c.pages);
    const std::string reference =
        misr_reference::Calculate(c.request.rowWidth, c.request.firstRow, c.request.lastRow,
                                  c.request.highestRow, c.request.section, c.referencePages);
    // Each case is valid, so any failed status is an error; the fixed seed makes every run repeat
    // the same cases.
    ASSERT_EQ(packed.status, MisrStatus::kOk) << "case " << i;
    ASSERT_EQ(FormatMisrText(packed.bytes), reference)
        << "seed " << seed << " case " << i << " rows " << c.request.firstRow << ".." << c.request.lastRow;
  }
}

TEST(MisrRandomCompare, AlignedRangesAgreeWithTheBitwiseRegister) {
  CompareOn(20261217, true, 150);
}

TEST(MisrRandomCompare, UnalignedRangesAgreeWithTheBitwiseRegister) {
  CompareOn(4242, false, 150);
}

TEST(MisrRandomCompare, WholeSectionOf1024PagesAgrees) {
  std::mt19937 random(7);
  std::vector<MisrPage> pages;
  std::vector<misr_reference::Page> referencePages;
  for (int i = 0; i < 1024; ++i) {
    const std::string data = Hex(RandomPage(random));
    pages.push_back(MisrPage{data, LineText(16 * i), 0});
    referencePages.push_back(misr_reference::Page{data, LineText(16 * i), 0});
  }
  MisrRequest request;
  request.firstRow = 0;
  request.lastRow = request.highestRow = 1024 * 16 - 1;
  const MisrResult packed = CalculateMisr(request, pages);
  ASSERT_EQ(packed.status, MisrStatus::kOk);
  EXPECT_EQ(FormatMisrText(packed.bytes), misr_reference::Calculate(136, 0, 16383, 16383, 0, referencePages));
}

}  // namespace
}  // namespace orvik::misr
