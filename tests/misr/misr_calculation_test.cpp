/*
 * Checks CalculateMisr against hand-worked signatures and against a register stepped row by row.
 * The helpers build each page from 256 bytes as 512 hex digits with a four-digit first line, and
 * each request with its highest row equal to its last. The tests pin down how pages are picked and
 * placed. Only pages of the requested section count, and a page whose line passes the last row
 * plus one ends the reading. A 16-aligned first row fills rows with the used pages one after
 * another, while any other first row puts each page at its own line. Failing pages and requests
 * are checked by their status alone.
 */
#include "misr_calculation.h"

#include <gtest/gtest.h>

#include <cctype>

#include "misr_register.h"
#include "misr_test_pages.h"

namespace orvik::misr {
namespace {

using misr_test::Bytes;
using misr_test::FilledPage;
using misr_test::Hex;
using misr_test::LineText;
using misr_test::Repeat;

// The bytes become hex text at two digits per byte, so a full page of 256 bytes gives 512 digits,
// 32 for each line of 16 bytes.
MisrPage Page(const Bytes& bytes, int line, int section = 0) {
  return MisrPage{Hex(bytes), LineText(line), section};
}

// Setting the highest row to the last keeps the request accepted, since a highest row below the
// last is refused (see HighestBelowLast).
MisrRequest Range(int first, int last, int section = 0) {
  MisrRequest request;
  request.firstRow = first;
  request.lastRow = last;
  request.highestRow = last;
  request.section = section;
  return request;
}

// A failed status turns into "(failed)", so results can be compared as text whatever their status.
std::string Text(const MisrResult& result) {
  return result.status == MisrStatus::kOk ? FormatMisrText(result.bytes) : "(failed)";
}

// The signature of a register that never leaves zero: sixteen "00 " pairs.
const std::string kAllZero = Repeat("00 ", 16);

// The examples of a single row fed from the all-zero state.
struct SingleRowCase {
  const char* name;
  // Index of the one byte set to value in an otherwise zero page; -1 leaves the page all zero.
  int at;
  std::uint8_t value;
  // Bytes 0..15 of row 0 land in state bytes that print last to first, so byte 0 is the last pair
  // and byte 15 the first.
  const char* expected;
};

class SingleRow : public testing::TestWithParam<SingleRowCase> {};

TEST_P(SingleRow, GivesTheSignatureOfThatRow) {
  const SingleRowCase& c = GetParam();
  const MisrResult result = CalculateMisr(Range(0, 0), {Page(FilledPage(0x00, c.at, c.value), 0)});
  ASSERT_EQ(result.status, MisrStatus::kOk);
  EXPECT_EQ(FormatMisrText(result.bytes), c.expected);
}

// For example, SecondByteA5 sets byte 1, which is bits 8..15, and so prints as the fifteenth pair.
INSTANTIATE_TEST_SUITE_P(
    Examples, SingleRow,
    testing::Values(
        SingleRowCase{"AllZero", -1, 0, "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 "},
        SingleRowCase{"FirstByteOne", 0, 0x01, "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 01 "},
        SingleRowCase{"SixteenthByte80", 15, 0x80, "80 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 "},
        SingleRowCase{"SecondByteA5", 1, 0xA5, "00 00 00 00 00 00 00 00 00 00 00 00 00 00 A5 00 "},
        // byte 16 is line 1 of the page: outside the one-row range
        SingleRowCase{"NextLineNotFed", 16, 0xFF, "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 "}),
    [](const testing::TestParamInfo<SingleRowCase>& info) { return std::string(info.param.name); });

// The pages sit at lines firstLine, firstLine+16 and so on, so they follow one another; 32 pages
// from 0x100 cover rows 0x100..0x2FF.
std::vector<MisrPage> ErasedSection(int firstLine, int pages, int section) {
  std::vector<MisrPage> list;
  for (int i = 0; i < pages; ++i) list.push_back(Page(FilledPage(0xFF), firstLine + 16 * i, section));
  return list;
}

TEST(CalculateMisr, ErasedSectionGivesTheSameSignatureEveryCall) {
  const std::vector<MisrPage> pages = ErasedSection(0x100, 32, 0);
  // A non-zero result shows that the 0xFF rows were fed; the repeat below must match it even after
  // another calculation has run, so no state survives between calls.
  const MisrResult first = CalculateMisr(Range(0x100, 0x100 + 32 * 16 - 1), pages);
  ASSERT_EQ(first.status, MisrStatus::kOk);
  EXPECT_NE(FormatMisrText(first.bytes), kAllZero);
  // another range in between must leave nothing behind
  ASSERT_EQ(CalculateMisr(Range(0x100, 0x10F), {Page(FilledPage(0x5A), 0x100)}).status, MisrStatus::kOk);
  const MisrResult again = CalculateMisr(Range(0x100, 0x100 + 32 * 16 - 1), pages);
  EXPECT_EQ(Text(again), Text(first));
}

TEST(CalculateMisr, PagesOfAnotherSectionAreIgnored) {
  std::vector<MisrPage> pages = ErasedSection(0, 4, 1);
  // The result with no pages is the baseline: pages of section 1 under a section-0 request must
  // change nothing, while a request for section 1 reads them.
  const std::string none = Text(CalculateMisr(Range(0, 63, 0), {}));
  EXPECT_EQ(Text(CalculateMisr(Range(0, 63, 0), pages)), none);
  EXPECT_NE(Text(CalculateMisr(Range(0, 63, 1), pages)), none);
}

// Rows that no page supplies are zero: a range longer than its pages equals the same
// range with zero pages added.
TEST(CalculateMisr, RowsWithoutPageAreZero) {
  std::vector<MisrPage> pages = {Page(FilledPage(0x3C), 0)};
  std::vector<MisrPage> padded = pages;
  padded.push_back(Page(FilledPage(0x00), 16));
  // Page 0 covers rows 0..15, and rows 16..31 have no page, so the result must equal the one where
  // a zero page fills them.
  EXPECT_EQ(Text(CalculateMisr(Range(0, 31), pages)), Text(CalculateMisr(Range(0, 31), padded)));
  // With no page every row is zero, and zero rows fed to the zero state keep it zero.
  EXPECT_EQ(Text(CalculateMisr(Range(0, 31), {})), kAllZero);
}

// With a 16-aligned first row the used pages fill the rows in the order they come.
TEST(CalculateMisr, AlignedRangePlacesPagesOneAfterAnother) {
  const Bytes a = FilledPage(0x11, 3, 0x77);
  const Bytes b = FilledPage(0x22, 200, 0x01);
  const std::string contiguous = Text(CalculateMisr(Range(0, 31), {Page(a, 0), Page(b, 16)}));
  EXPECT_EQ(Text(CalculateMisr(Range(0, 31), {Page(a, 0), Page(b, 32)})), contiguous);
}

TEST(CalculateMisr, PagesBeforeTheFirstRowAreSkipped) {
  const Bytes a = FilledPage(0x11);
  const Bytes b = FilledPage(0x22, 5, 0x99);
  EXPECT_EQ(Text(CalculateMisr(Range(16, 31), {Page(a, 0), Page(b, 16)})),
            Text(CalculateMisr(Range(16, 31), {Page(b, 16)})));
}

TEST(CalculateMisr, APageBeyondTheRangeStopsTheReading) {
  const Bytes a = FilledPage(0x11);
  const Bytes b = FilledPage(0x22);
  // the page of line 0x40 lies beyond last row + 1: the following page is not read
  EXPECT_EQ(Text(CalculateMisr(Range(0, 31), {Page(a, 0), Page(b, 0x40), Page(b, 16)})),
            Text(CalculateMisr(Range(0, 31), {Page(a, 0)})));
  // line = last row + 1 still counts as a page of the range
  EXPECT_EQ(Text(CalculateMisr(Range(0, 31), {Page(a, 0), Page(b, 32)})),
            Text(CalculateMisr(Range(0, 31), {Page(a, 0), Page(b, 16)})));
}

// The rows a register sees, fed one by one, as a check of the row placement.
std::string FeedRows(const std::vector<MisrLine>& rows) {
  // A fresh 128-bit register is stepped once per given row, in order, so comparing its text with
  // CalculateMisr checks which rows the calculator feeds and in what order.
  MisrRegister misr(*FindMisrTaps(128));
  for (const MisrLine& row : rows) misr.Step(row);
  return FormatMisrText(misr.Bytes());
}

// Line k of a page is bytes 16k..16k+15; for k = 3 that is bytes 48..63.
MisrLine LineOf(const Bytes& page, int k) {
  MisrLine line{};
  for (int i = 0; i < 16; ++i) line[i] = page[16 * k + i];
  return line;
}

// Byte i is seed + 7i modulo 256, and since 7 is odd no two bytes of a page are equal, so a row
// taken from the wrong place changes the signature. With seed 1, byte 0 is 1, byte 1 is 8 and byte
// 37 is 260 mod 256 = 4.
Bytes CountingPage(int seed) {
  Bytes bytes(256);
  for (int i = 0; i < 256; ++i) bytes[i] = static_cast<std::uint8_t>(seed + 7 * i);
  return bytes;
}

// With a first row that is not a multiple of 16, each page supplies the rows of its own
// line number, the page holding the first row included.
TEST(CalculateMisr, UnalignedRangeUsesEachPageAtItsOwnLine) {
  const Bytes a = CountingPage(1);
  const Bytes b = CountingPage(90);
  std::vector<MisrLine> rows;
  for (int row = 5; row <= 20; ++row) rows.push_back(row < 16 ? LineOf(a, row) : LineOf(b, row - 16));
  EXPECT_EQ(Text(CalculateMisr(Range(5, 20), {Page(a, 0), Page(b, 16)})), FeedRows(rows));
}

TEST(CalculateMisr, UnalignedRangeLeavesUncoveredRowsZero) {
  const Bytes b = CountingPage(33);
  std::vector<MisrLine> rows;
  for (int row = 9; row <= 40; ++row)
    rows.push_back(row >= 16 && row < 32 ? LineOf(b, row - 16) : MisrLine{});
  EXPECT_EQ(Text(CalculateMisr(Range(9, 40), {Page(b, 16)})), FeedRows(rows));
}

TEST(CalculateMisr, AlignedRangeFeedsRowsInAddressOrder) {
  const Bytes a = CountingPage(3);
  const Bytes b = CountingPage(200);
  std::vector<MisrLine> rows;
  for (int k = 0; k < 16; ++k) rows.push_back(LineOf(a, k));
  for (int k = 0; k < 4; ++k) rows.push_back(LineOf(b, k));
  // Rows 0x20..0x2F come from page a and rows 0x30..0x33 from the first four lines of page b, 20
  // rows in all.
  EXPECT_EQ(Text(CalculateMisr(Range(0x20, 0x33), {Page(a, 0x20), Page(b, 0x30)})), FeedRows(rows));
}

// Only the first 128 bits of a row enter the register, so a row width of 4000 or of exactly 128
// gives the same result as the default width.
TEST(CalculateMisr, FillerOfTheRowWidthNeverEntersTheRegister) {
  const std::vector<MisrPage> pages = {Page(CountingPage(9), 0)};
  MisrRequest wide = Range(0, 15);
  wide.rowWidth = 4000;
  MisrRequest exact = Range(0, 15);
  exact.rowWidth = 128;
  EXPECT_EQ(Text(CalculateMisr(wide, pages)), Text(CalculateMisr(Range(0, 15), pages)));
  EXPECT_EQ(Text(CalculateMisr(exact, pages)), Text(CalculateMisr(Range(0, 15), pages)));
}

TEST(CalculateMisr, HighestRowAboveTheLastChangesNothing) {
  const std::vector<MisrPage> pages = {Page(CountingPage(9), 0), Page(CountingPage(4), 16)};
  MisrRequest request = Range(0, 20);
  // Rows 21 and up are never fed, so raising the highest row to the top of the row space leaves
  // the signature as it was.
  request.highestRow = 0xFFFF;
  EXPECT_EQ(Text(CalculateMisr(request, pages)), Text(CalculateMisr(Range(0, 20), pages)));
}

TEST(CalculateMisr, LowerCaseDigitsReadLikeUpperCase) {
  MisrPage lower = Page(CountingPage(77), 0x1a0);
  // Lower-case digits in both the data and the line "01a0" must read as the same page as the
  // upper-case one.
  for (char& c : lower.data) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  lower.firstLine = "01a0";
  EXPECT_EQ(Text(CalculateMisr(Range(0x1A0, 0x1AF), {lower})),
            Text(CalculateMisr(Range(0x1A0, 0x1AF), {Page(CountingPage(77), 0x1A0)})));
}

TEST(CalculateMisr, FirstAboveLastFeedsNoRow) {
  MisrRequest request = Range(32, 16);
  request.highestRow = 32;
  // Range 32..16 feeds no row, so the state stays zero even though a page is given.
  EXPECT_EQ(Text(CalculateMisr(request, {Page(CountingPage(1), 16)})), kAllZero);
}

struct BadPageCase {
  const char* name;
  std::string data;
  std::string line;
  MisrStatus expected;
};

class BadPage : public testing::TestWithParam<BadPageCase> {};

TEST_P(BadPage, FailsTheCalculation) {
  const BadPageCase& c = GetParam();
  const std::vector<MisrPage> pages = {Page(CountingPage(0), 0), MisrPage{c.data, c.line, 0}};
  EXPECT_EQ(CalculateMisr(Range(0, 31), pages).status, c.expected);
  // the same page in another section is never read
  const std::vector<MisrPage> elsewhere = {Page(CountingPage(0), 0), MisrPage{c.data, c.line, 2}};
  EXPECT_EQ(CalculateMisr(Range(0, 31), elsewhere).status, MisrStatus::kOk);
}

// The 512 digits of a page of 0xFF, which the cases below cut, change or keep whole.
const std::string kFullData = Hex(FilledPage(0xFF));

INSTANTIATE_TEST_SUITE_P(
    Pages, BadPage,
    testing::Values(BadPageCase{"EmptyData", "", "0010", MisrStatus::kShortData},
                    BadPageCase{"OneDigitShort", kFullData.substr(0, 511), "0010", MisrStatus::kShortData},
                    BadPageCase{"FifteenLines", kFullData.substr(0, 480), "0010", MisrStatus::kShortData},
                    BadPageCase{"NotHexData", kFullData.substr(0, 300) + "G" + kFullData.substr(301), "0010",
                                MisrStatus::kBadData},
                    BadPageCase{"BlankInData", " " + kFullData.substr(1), "0010", MisrStatus::kBadData},
                    BadPageCase{"EmptyLine", kFullData, "", MisrStatus::kBadLineNumber},
                    BadPageCase{"NotHexLine", kFullData, "00X0", MisrStatus::kBadLineNumber},
                    BadPageCase{"LineTooLong", kFullData, "000000010", MisrStatus::kBadLineNumber}),
    [](const testing::TestParamInfo<BadPageCase>& info) { return std::string(info.param.name); });

TEST(CalculateMisr, ShortDataFailsAlsoForRowsAboveTheHighestRow) {
  // line 15 of the page would lie above the range; its data must still be complete
  EXPECT_EQ(CalculateMisr(Range(0, 3), {MisrPage{kFullData.substr(0, 480), "0000", 0}}).status,
            MisrStatus::kShortData);
  // Data longer than 512 digits, here 516, is accepted.
  EXPECT_EQ(CalculateMisr(Range(0, 3), {MisrPage{kFullData + "FFFF", "0000", 0}}).status, MisrStatus::kOk);
}

struct BadRequestCase {
  const char* name;
  MisrRequest request;
};

// Starts from the accepted Range(0, 15) and applies one change, so each case below differs from a
// good request in a single field.
MisrRequest Changed(void (*change)(MisrRequest&)) {
  MisrRequest request = Range(0, 15);
  change(request);
  return request;
}

class BadRequest : public testing::TestWithParam<BadRequestCase> {};

TEST_P(BadRequest, IsRefused) {
  // The page given is valid, so the refusal can only come from the request.
  EXPECT_EQ(CalculateMisr(GetParam().request, {Page(CountingPage(5), 0)}).status, MisrStatus::kBadArguments);
}

INSTANTIATE_TEST_SUITE_P(
    Arguments, BadRequest,
    testing::Values(BadRequestCase{"Width127", Changed([](MisrRequest& r) { r.misrWidth = 127; })},
                    BadRequestCase{"Width64", Changed([](MisrRequest& r) { r.misrWidth = 64; })},
                    BadRequestCase{"Width0", Changed([](MisrRequest& r) { r.misrWidth = 0; })},
                    BadRequestCase{"Width129", Changed([](MisrRequest& r) { r.misrWidth = 129; })},
                    BadRequestCase{"RowWidthBelowMisr", Changed([](MisrRequest& r) { r.rowWidth = 127; })},
                    BadRequestCase{"RowBits0", Changed([](MisrRequest& r) { r.rowIndexBits = 0; })},
                    BadRequestCase{"RowBits17", Changed([](MisrRequest& r) { r.rowIndexBits = 17; })},
                    BadRequestCase{"NegativeFirst", Changed([](MisrRequest& r) { r.firstRow = -16; })},
                    BadRequestCase{"LastAt65536",
                                   Changed([](MisrRequest& r) { r.lastRow = r.highestRow = 65536; })},
                    BadRequestCase{"HighestAt65536", Changed([](MisrRequest& r) { r.highestRow = 65536; })},
                    BadRequestCase{"FirstAt65536", Changed([](MisrRequest& r) { r.firstRow = 65536; })},
                    BadRequestCase{"LastAboveRowBits", Changed([](MisrRequest& r) {
                                     // With 8 row index bits the rows run 0..255, so a last row of
                                     // 256 no longer fits.
                                     r.rowIndexBits = 8;
                                     r.lastRow = r.highestRow = 256;
                                   })},
                    BadRequestCase{"HighestBelowLast", Changed([](MisrRequest& r) { r.highestRow = 14; })}),
    [](const testing::TestParamInfo<BadRequestCase>& info) { return std::string(info.param.name); });

TEST(CalculateMisr, TheWholeRowSpaceIsAccepted) {
  MisrRequest request = Range(0xFFF0, 0xFFFF);
  EXPECT_EQ(Text(CalculateMisr(request, {Page(FilledPage(0x00, 255, 0x80), 0xFFF0)})),
            "80 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 ");
}

}  // namespace
}  // namespace orvik::misr
