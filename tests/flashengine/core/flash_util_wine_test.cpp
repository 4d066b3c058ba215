// The Windows services of FlashUtil under Wine: the program's directory, the busy wait and
// the narrowing of real OLE strings.
#include <windows.h>
#include <oleauto.h>

#include <gtest/gtest.h>

#include <string>

#include "flash_util.h"
#include "ole_string_bytes.h"

namespace orvik::flash {
namespace {

std::string CurrentDirectory() {
  char path[MAX_PATH];
  const DWORD length = GetCurrentDirectoryA(MAX_PATH, path);
  return std::string(path, length);
}

// The test runs from its own scratch folder, which is its current directory at start.
TEST(ExeDirectory, IsTheProgramsFolderWhateverTheCurrentDirectory) {
  static const std::string startDirectory = CurrentDirectory();
  const std::string directory = FlashUtil::ExeDirectory();
  EXPECT_EQ(
      CompareStringA(LOCALE_INVARIANT, NORM_IGNORECASE, directory.c_str(), -1, startDirectory.c_str(), -1),
      CSTR_EQUAL)
      << directory << " vs " << startDirectory;
  EXPECT_NE(directory.back(), '\\');
  ASSERT_TRUE(SetCurrentDirectoryA("C:\\"));
  EXPECT_EQ(FlashUtil::ExeDirectory(), directory);
  SetCurrentDirectoryA(startDirectory.c_str());
  EXPECT_NE(GetFileAttributesA((directory + "\\flash_util_wine_test.exe").c_str()), INVALID_FILE_ATTRIBUTES);
}

std::int64_t Counter() {
  LARGE_INTEGER now;
  QueryPerformanceCounter(&now);
  return now.QuadPart;
}

std::int64_t Frequency() {
  LARGE_INTEGER frequency;
  QueryPerformanceFrequency(&frequency);
  return frequency.QuadPart;
}

TEST(DelayMs, WaitsAtLeastAsLongAsAsked) {
  const std::int64_t start = Counter();
  const std::int32_t counted = FlashUtil::DelayMs(60);
  const std::int64_t elapsedMs = (Counter() - start) * 1000 / Frequency();
  EXPECT_GE(counted, 60);
  EXPECT_GE(elapsedMs, 60);
}

TEST(DelayMs, ZeroOrLessReturnsAtOnce) {
  EXPECT_GE(FlashUtil::DelayMs(0), 0);
  EXPECT_LT(FlashUtil::DelayMs(0), 1000);
  EXPECT_LT(FlashUtil::DelayMs(-100), 1000);
}

// The engine narrows every text that arrives through its COM interfaces with the string's
// own length prefix.
TEST(OleStringBytesToText, NarrowsAnOleString) {
  BSTR text = SysAllocString(L"AB");
  EXPECT_EQ(OleStringBytesToText(text, SysStringByteLen(text)), "AB");
  SysFreeString(text);

  BSTR empty = SysAllocString(L"");
  EXPECT_EQ(OleStringBytesToText(empty, SysStringByteLen(empty)), "");
  SysFreeString(empty);
}

TEST(OleStringBytesToText, LongOleStringIsWhole) {
  const std::wstring wide(70000, L'z');
  BSTR text = SysAllocStringLen(wide.c_str(), static_cast<UINT>(wide.size()));
  EXPECT_EQ(OleStringBytesToText(text, SysStringByteLen(text)), std::string(70000, 'z'));
  SysFreeString(text);
}

}  // namespace
}  // namespace orvik::flash
