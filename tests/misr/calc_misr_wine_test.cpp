// "Misr.dll" as the engine uses it: loaded by file name from the program's directory,
// `CalcMisr` bound by name, page arrays built with the real automation library.
#include <windows.h>
#include <oleauto.h>

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "misr_page_record.h"
#include "misr_reference.h"
#include "misr_test_pages.h"
#include "misr_text.h"
#include "program_folder.h"

namespace orvik {
namespace {

using misr_test::Bytes;
using misr_test::FilledPage;
using misr_test::Hex;
using misr_test::LineText;

// Loads Misr.dll from the program folder once for the whole suite and binds CalcMisr by name;
// every test calls through the shared calcMisr_, which stays null if loading failed.
class MisrLibrary : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    module_ = LoadLibraryA((orvik::test::ProgramFolder() + "\\Misr.dll").c_str());
    ASSERT_NE(module_, nullptr) << "Misr.dll did not load: " << GetLastError();
    calcMisr_ =
        reinterpret_cast<CalcMisrFunction>(reinterpret_cast<void*>(GetProcAddress(module_, "CalcMisr")));
    ASSERT_NE(calcMisr_, nullptr);
  }
  static void TearDownTestSuite() {
    // Both pointers are reset after the library is freed, so no later use can call into an
    // unloaded module.
    if (module_ != nullptr) FreeLibrary(module_);
    module_ = nullptr;
    calcMisr_ = nullptr;
  }

  static HMODULE module_;
  static CalcMisrFunction calcMisr_;
};

HMODULE MisrLibrary::module_ = nullptr;
CalcMisrFunction MisrLibrary::calcMisr_ = nullptr;

struct PageInput {
  std::string data;
  std::string line;
  int section;
};

BSTR OleString(const std::string& text) {
  // Each char is widened to one wide character by value.
  const std::wstring wide(text.begin(), text.end());
  return SysAllocString(wide.c_str());
}

// A page array built as the engine builds it: VARIANT elements holding page records.
class PageArray {
 public:
  explicit PageArray(const std::vector<PageInput>& pages) {
    // A one-dimensional, zero-based array with one element per page; an empty input gives an array
    // of no elements.
    SAFEARRAYBOUND bound{static_cast<ULONG>(pages.size()), 0};
    array_ = SafeArrayCreate(VT_VARIANT, 1, &bound);
    if (array_ == nullptr) throw std::runtime_error("SafeArrayCreate failed");
    MisrPageRecord* records = nullptr;
    // The raw element storage is written directly as page records, and each record owns two newly
    // allocated strings.
    if (FAILED(SafeArrayAccessData(array_, reinterpret_cast<void**>(&records))))
      throw std::runtime_error("SafeArrayAccessData failed");
    for (std::size_t i = 0; i < pages.size(); ++i) {
      records[i].data = OleString(pages[i].data);
      records[i].firstLine = OleString(pages[i].line);
      // Every record gets a dataSize of 256, whatever its text.
      records[i].dataSize = 256;
      records[i].section = pages[i].section;
    }
    SafeArrayUnaccessData(array_);
  }
  ~PageArray() {
    MisrPageRecord* records = nullptr;
    // Frees the strings of each record, counting by the array's own bound, then destroys the
    // array; if access fails only the array is destroyed.
    if (SUCCEEDED(SafeArrayAccessData(array_, reinterpret_cast<void**>(&records)))) {
      for (ULONG i = 0; i < array_->rgsabound[0].cElements; ++i) {
        SysFreeString(records[i].data);
        SysFreeString(records[i].firstLine);
        records[i].data = records[i].firstLine = nullptr;
      }
      SafeArrayUnaccessData(array_);
    }
    SafeArrayDestroy(array_);
  }
  // CalcMisr takes the address of the array pointer, not the pointer itself.
  SAFEARRAY** Address() { return &array_; }
  SAFEARRAY* Get() { return array_; }

 private:
  SAFEARRAY* array_ = nullptr;
};

PageInput Page(const Bytes& bytes, int line, int section = 0) {
  // The page bytes go in as hex text and the line number as text made by LineText; the section
  // defaults to 0.
  return PageInput{Hex(bytes), LineText(line), section};
}

// The buffer is preloaded with this text, so a call that writes nothing can be told from one that
// writes.
const std::string kUntouched(64, 'x');

struct Call {
  INT32 result;
  std::string text;  // the buffer's text (kUntouched when not written)
};

Call CallMisr(CalcMisrFunction calcMisr, SAFEARRAY** pages, INT32 first, INT32 last, INT32 section = 0,
              INT32 width = 128, INT32 highest = -1) {
  char buffer[256];
  // Byte 64 stays zero after the 64 'x' characters, so an unwritten buffer reads back as exactly
  // kUntouched.
  std::memset(buffer, 0, sizeof buffer);
  std::memcpy(buffer, kUntouched.data(), kUntouched.size());
  const INT32 result =
      calcMisr(136, 16, first, last, width, highest < 0 ? last : highest, section, pages, buffer);
  return Call{result, std::string(buffer)};
}

TEST_F(MisrLibrary, SingleRowExamples) {
  struct Case {
    int at;
    std::uint8_t value;
    const char* expected;
  };
  const Case cases[] = {
      {-1, 0, "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 "},
      {0, 0x01, "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 01 "},
      {15, 0x80, "80 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 "},
  };
  for (const Case& c : cases) {
    PageArray pages({Page(FilledPage(0x00, c.at, c.value), 0)});
    const Call call = CallMisr(calcMisr_, pages.Address(), 0, 0);
    EXPECT_EQ(call.result, 1);
    EXPECT_EQ(call.text, c.expected);
  }
}

TEST_F(MisrLibrary, WritesTheTextAndItsZeroOnly) {
  PageArray pages({Page(FilledPage(0xFF), 0)});
  char buffer[256];
  // The whole buffer starts as '#', so any byte written past the text and its zero would show up.
  std::memset(buffer, '#', sizeof buffer);
  ASSERT_EQ(calcMisr_(136, 16, 0, 15, 128, 15, 0, pages.Address(), buffer), 1);
  EXPECT_EQ(std::strlen(buffer), kMisrTextLength);
  // The byte at kMisrTextBufferSize must still be '#', so nothing is written at or beyond that
  // offset.
  EXPECT_EQ(buffer[kMisrTextBufferSize], '#');
}

TEST_F(MisrLibrary, AgreesWithTheBitwiseRegisterOnRandomSections) {
  // A fixed seed makes every run draw the same rounds.
  std::mt19937 random(99);
  for (int round = 0; round < 20; ++round) {
    const int section = round % 4;
    // The first line is a multiple of 16 from 0 to 31984, with 1 to 20 pages of random bytes, each
    // starting 16 lines after the one before.
    const int first = 16 * static_cast<int>(random() % 2000);
    const int count = 1 + static_cast<int>(random() % 20);
    std::vector<PageInput> inputs;
    std::vector<misr_reference::Page> reference;
    for (int i = 0; i < count; ++i) {
      Bytes bytes(256);
      for (auto& b : bytes) b = static_cast<std::uint8_t>(random());
      inputs.push_back(Page(bytes, first + 16 * i, section));
      reference.push_back(misr_reference::Page{inputs.back().data, inputs.back().line, section});
    }
    // The range ends on the last line of the last page: first 32 with 2 pages gives 63.
    const int last = first + 16 * count - 1;
    PageArray pages(inputs);
    const Call call = CallMisr(calcMisr_, pages.Address(), first, last, section);
    ASSERT_EQ(call.result, 1);
    // The bitwise reference is given the same page texts, line texts and sections, with highest
    // equal to last.
    EXPECT_EQ(call.text, misr_reference::Calculate(136, first, last, last, section, reference))
        << "round " << round;
  }
}

TEST_F(MisrLibrary, NoResultDependsOnAnEarlierCall) {
  PageArray erased({Page(FilledPage(0xFF), 0x40), Page(FilledPage(0xFF), 0x50)});
  // The first result is kept, so it can be compared after calls with other data in between.
  const Call before = CallMisr(calcMisr_, erased.Address(), 0x40, 0x5F);
  PageArray other({Page(FilledPage(0x12, 7, 0x34), 0x40), Page(FilledPage(0x56), 0x50)});
  ASSERT_EQ(CallMisr(calcMisr_, other.Address(), 0x40, 0x5F).result, 1);
  // a range with no page after a range full of data: the rows are zero, not left over
  PageArray empty({});
  EXPECT_EQ(CallMisr(calcMisr_, empty.Address(), 0x40, 0x5F).text, misr_test::Repeat("00 ", 16));
  EXPECT_EQ(CallMisr(calcMisr_, erased.Address(), 0x40, 0x5F).text, before.text);
}

TEST_F(MisrLibrary, PagesOfAnotherSectionAreIgnored) {
  // Both pages belong to section 1, so a section 0 call finds no page and gives 16 zero pairs,
  // while a section 1 call over the same range does not.
  PageArray pages({Page(FilledPage(0xFF), 0, 1), Page(FilledPage(0xFF), 16, 1)});
  EXPECT_EQ(CallMisr(calcMisr_, pages.Address(), 0, 31, 0).text, misr_test::Repeat("00 ", 16));
  EXPECT_NE(CallMisr(calcMisr_, pages.Address(), 0, 31, 1).text, misr_test::Repeat("00 ", 16));
}

TEST_F(MisrLibrary, UnalignedFirstLineUsesEachPageAtItsOwnLine) {
  Bytes a(256), b(256);
  for (int i = 0; i < 256; ++i) {
    a[i] = static_cast<std::uint8_t>(i);
    b[i] = static_cast<std::uint8_t>(255 - i);
  }
  PageArray pages({Page(a, 0x100), Page(b, 0x110)});
  // The reference is given each page's line text directly, as "0100" and "0110".
  const std::vector<misr_reference::Page> reference = {{Hex(a), "0100", 0}, {Hex(b), "0110", 0}};
  // The range starts 3 lines into the first page and ends 8 lines into the second, so neither end
  // lines up with a page start.
  const Call call = CallMisr(calcMisr_, pages.Address(), 0x103, 0x118);
  ASSERT_EQ(call.result, 1);
  EXPECT_EQ(call.text, misr_reference::Calculate(136, 0x103, 0x118, 0x118, 0, reference));
}

// The same hex text stored as 8-bit bytes through SysAllocStringByteLen must give the result the
// widened string gives; PageArray only makes wide strings, so this array is built and freed by
// hand.
TEST_F(MisrLibrary, EightBitOleStringsReadTheSame) {
  const Bytes bytes = FilledPage(0x00, 17, 0xC3);
  PageArray wide({Page(bytes, 0)});
  const Call expected = CallMisr(calcMisr_, wide.Address(), 0, 15);

  SAFEARRAYBOUND bound{1, 0};
  SAFEARRAY* array = SafeArrayCreate(VT_VARIANT, 1, &bound);
  ASSERT_NE(array, nullptr);
  MisrPageRecord* record = nullptr;
  ASSERT_EQ(SafeArrayAccessData(array, reinterpret_cast<void**>(&record)), S_OK);
  const std::string data = Hex(bytes);
  record->data = SysAllocStringByteLen(data.c_str(), static_cast<UINT>(data.size()));
  record->firstLine = SysAllocStringByteLen("0000", 4);
  record->section = 0;
  SafeArrayUnaccessData(array);
  EXPECT_EQ(CallMisr(calcMisr_, &array, 0, 15).text, expected.text);
  ASSERT_EQ(SafeArrayAccessData(array, reinterpret_cast<void**>(&record)), S_OK);
  // Frees the strings by hand before destroying the array, as the PageArray destructor does.
  SysFreeString(record->data);
  SysFreeString(record->firstLine);
  record->data = record->firstLine = nullptr;
  SafeArrayUnaccessData(array);
  SafeArrayDestroy(array);
}

TEST_F(MisrLibrary, ArgumentsItCannotHonourGiveZeroAndLeaveTheBuffer) {
  PageArray pages({Page(FilledPage(0xFF), 0)});
  struct Case {
    const char* name;
    INT32 first, last, width, highest;
  };
  // The page array is valid in every case; only one number differs from a call that succeeds.
  const Case cases[] = {
      {"width 64", 0, 15, 64, 15},          {"width 127", 0, 15, 127, 15},
      {"last 65536", 0, 65536, 128, 65536}, {"highest 65536", 0, 15, 128, 65536},
      {"negative first", -1, 15, 128, 15},  {"last above highest", 0, 15, 128, 14},
  };
  for (const Case& c : cases) {
    const Call call = CallMisr(calcMisr_, pages.Address(), c.first, c.last, 0, c.width, c.highest);
    EXPECT_EQ(call.result, 0) << c.name;
    // A refused call must leave the buffer exactly as it was preloaded.
    EXPECT_EQ(call.text, kUntouched) << c.name;
  }
}

TEST_F(MisrLibrary, ShortPageTextGivesZero) {
  // The page text is cut to 500 characters, while the line text and section are valid.
  PageArray pages({PageInput{Hex(FilledPage(0xFF)).substr(0, 500), "0000", 0}});
  const Call call = CallMisr(calcMisr_, pages.Address(), 0, 15);
  EXPECT_EQ(call.result, 0);
  EXPECT_EQ(call.text, kUntouched);
}

TEST_F(MisrLibrary, NullOrMalformedArraysGiveZero) {
  char buffer[64] = "untouched";
  // Neither a null array address nor a null array may write to the buffer, which is checked once
  // after both calls.
  EXPECT_EQ(calcMisr_(136, 16, 0, 15, 128, 15, 0, nullptr, buffer), 0);
  SAFEARRAY* none = nullptr;
  EXPECT_EQ(calcMisr_(136, 16, 0, 15, 128, 15, 0, &none, buffer), 0);
  EXPECT_STREQ(buffer, "untouched");

  PageArray good({Page(FilledPage(0xFF), 0)});
  // A valid array with no buffer to write into also gives 0.
  EXPECT_EQ(calcMisr_(136, 16, 0, 15, 128, 15, 0, good.Address(), nullptr), 0);

  // two dimensions
  SAFEARRAYBOUND bounds[2] = {{1, 0}, {1, 0}};
  SAFEARRAY* twoDims = SafeArrayCreate(VT_VARIANT, 2, bounds);
  ASSERT_NE(twoDims, nullptr);
  EXPECT_EQ(calcMisr_(136, 16, 0, 15, 128, 15, 0, &twoDims, buffer), 0);
  SafeArrayDestroy(twoDims);

  // elements too small to hold a page record (a byte array)
  SAFEARRAYBOUND bound{64, 0};
  SAFEARRAY* bytes = SafeArrayCreate(VT_UI1, 1, &bound);
  ASSERT_NE(bytes, nullptr);
  EXPECT_EQ(calcMisr_(136, 16, 0, 15, 128, 15, 0, &bytes, buffer), 0);
  SafeArrayDestroy(bytes);

  // a descriptor whose data pointer is missing
  SAFEARRAY* hollow = nullptr;
  // A descriptor with no data block; element size and count are set by hand so that only the
  // missing data pointer is wrong.
  ASSERT_EQ(SafeArrayAllocDescriptor(1, &hollow), S_OK);
  hollow->cbElements = sizeof(MisrPageRecord);
  hollow->rgsabound[0].cElements = 4;
  EXPECT_EQ(calcMisr_(136, 16, 0, 15, 128, 15, 0, &hollow, buffer), 0);
  // Only the descriptor is freed, because there is no data to free.
  SafeArrayDestroyDescriptor(hollow);
  EXPECT_STREQ(buffer, "untouched");
}

TEST_F(MisrLibrary, NullStringsInAUsedPageGiveZero) {
  PageArray pages({Page(FilledPage(0xFF), 0)});
  MisrPageRecord* records = nullptr;
  ASSERT_EQ(SafeArrayAccessData(pages.Get(), reinterpret_cast<void**>(&records)), S_OK);
  // Each string is nulled in turn and put back before the next step, so the destructor frees the
  // original strings and the final call can succeed.
  BSTR saved = records[0].firstLine;
  records[0].firstLine = nullptr;
  SafeArrayUnaccessData(pages.Get());
  EXPECT_EQ(CallMisr(calcMisr_, pages.Address(), 0, 15).result, 0);
  ASSERT_EQ(SafeArrayAccessData(pages.Get(), reinterpret_cast<void**>(&records)), S_OK);
  records[0].firstLine = saved;
  saved = records[0].data;
  records[0].data = nullptr;
  SafeArrayUnaccessData(pages.Get());
  EXPECT_EQ(CallMisr(calcMisr_, pages.Address(), 0, 15).result, 0);
  ASSERT_EQ(SafeArrayAccessData(pages.Get(), reinterpret_cast<void**>(&records)), S_OK);
  records[0].data = saved;
  SafeArrayUnaccessData(pages.Get());
  // With both strings back in place the same array gives 1, so each earlier zero came from the
  // null string alone.
  EXPECT_EQ(CallMisr(calcMisr_, pages.Address(), 0, 15).result, 1);
}

}  // namespace
}  // namespace orvik
