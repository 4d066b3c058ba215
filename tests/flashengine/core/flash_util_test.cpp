/*
 * Tests the FlashUtil helpers: BoolText, the plain and spaced hex forms, HexToBytes with its
 * error-log callback, and DirectoryOfPath.
 */
#include "flash_util.h"
#include "flash_error_number.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace orvik::flash {
namespace {

using Bytes = FlashUtil::Bytes;

TEST(BoolText, OnlyOneIsTrue) {
  EXPECT_STREQ(FlashUtil::BoolText(1), "TRUE");
  // Only exactly 1 gives "TRUE"; 2, -1 and other nonzero values give "FALSE".
  for (int value : {0, 2, -1, 256, INT32_MIN}) EXPECT_STREQ(FlashUtil::BoolText(value), "FALSE") << value;
}

TEST(BytesToHex, PlainAndSpaced) {
  const Bytes bytes = {0x0A, 0xFF};
  EXPECT_EQ(FlashUtil::BytesToHex(bytes), "0AFF");
  // The spaced form puts a space after every byte, including the last one.
  EXPECT_EQ(FlashUtil::BytesToSpacedHex(bytes), "0A FF ");
  EXPECT_EQ(FlashUtil::BytesToHex(Bytes{}), "");
  EXPECT_EQ(FlashUtil::BytesToSpacedHex(Bytes{}), "");
}

TEST(BytesToHex, SixteenBytesGiveAMisrText) {
  Bytes bytes(16);
  // 0x10 * i + i repeats the digit, giving 0x00, 0x11, up to 0xFF; 16 bytes at three characters
  // each is 48.
  for (int i = 0; i < 16; ++i) bytes[i] = static_cast<std::uint8_t>(0x10 * i + i);
  const std::string text = FlashUtil::BytesToSpacedHex(bytes);
  EXPECT_EQ(text.size(), 48u);
  EXPECT_EQ(text.substr(0, 9), "00 11 22 ");
  EXPECT_EQ(text.substr(45), "FF ");
}

struct HexCase {
  const char* name;
  std::string text;
  int result;
  Bytes appended;
  std::string errorLine;  // "" when none
};

// CollectError reaches the fixture's vector through this pointer, which is set in SetUp and
// cleared in TearDown.
std::vector<std::string>* g_errors = nullptr;
void CollectError(const std::string& line) {
  g_errors->push_back(line);
}

class HexToBytes : public testing::TestWithParam<HexCase> {
 protected:
  void SetUp() override {
    g_errors = &errors_;
    FlashUtil::SetErrorLog(&CollectError);
  }
  void TearDown() override {
    // The log is unhooked before the pointer is cleared, so no later error line is sent to a null
    // vector.
    FlashUtil::SetErrorLog(nullptr);
    g_errors = nullptr;
  }
  std::vector<std::string> errors_;
};

TEST_P(HexToBytes, AppendsOrRefuses) {
  const HexCase& c = GetParam();
  // A refused text appends nothing, so on failure the vector must still be exactly {0x99}.
  Bytes bytes = {0x99};  // bytes already held stay in front
  EXPECT_EQ(FlashUtil::HexToBytes(c.text, bytes), c.result);
  Bytes expected = {0x99};
  expected.insert(expected.end(), c.appended.begin(), c.appended.end());
  EXPECT_EQ(bytes, expected);
  if (c.errorLine.empty()) {
    EXPECT_TRUE(errors_.empty());
  } else {
    // The logged text has its spaces removed ("0A FF 1" becomes "0AFF1"), but a tab is kept
    // because it is not treated as a blank.
    EXPECT_EQ(errors_, std::vector<std::string>{c.errorLine});
  }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, HexToBytes, testing::Values(
  HexCase{"Spaced",         "0a ff ",      0,  {0x0A, 0xFF}, ""},
  HexCase{"Plain",          "0AFF",        0,  {0x0A, 0xFF}, ""},
  HexCase{"BlanksAnywhere", " 1 2 3 4",    0,  {0x12, 0x34}, ""},
  HexCase{"Empty",          "",            0,  {},           ""},
  HexCase{"BlanksOnly",     "   ",         0,  {},           ""},
  HexCase{"MisrText",       "00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F ", 0,
          {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}, ""},
  HexCase{"OddDigits",      "0A FF 1",     FlashErrorNumber::kStringConversion, {}, "Unable to convert string 0AFF1 into ByteArray"},
  HexCase{"NotHex",         "0G",          FlashErrorNumber::kStringConversion, {}, "Unable to convert string 0G into ByteArray"},
  HexCase{"NotHexLater",    "00 11 2X",    FlashErrorNumber::kStringConversion, {}, "Unable to convert string 00112X into ByteArray"},
  HexCase{"TabIsNoBlank",   "00\t11",      FlashErrorNumber::kStringConversion, {}, "Unable to convert string 00\t11 into ByteArray"},
  HexCase{"Sign",           "-1",          FlashErrorNumber::kStringConversion, {}, "Unable to convert string -1 into ByteArray"}
), [](const testing::TestParamInfo<HexCase>& info) { return std::string(info.param.name); });
// clang-format on

TEST(HexToBytesLog, WithoutALogNothingHappens) {
  // Three digits cannot form whole bytes, so the text is refused with no log set, and nothing is
  // appended.
  Bytes bytes;
  EXPECT_EQ(FlashUtil::HexToBytes("ABC", bytes), FlashErrorNumber::kStringConversion);
  EXPECT_TRUE(bytes.empty());
}

TEST(DirectoryOfPath, CutsBeforeTheLastBackslash) {
  // The result stops before the last backslash, so it has no trailing one; a path with no
  // backslash gives an empty string.
  EXPECT_EQ(FlashUtil::DirectoryOfPath("C:\\Orvik\\bin\\Orvik.exe"), "C:\\Orvik\\bin");
  EXPECT_EQ(FlashUtil::DirectoryOfPath("C:\\Orvik.exe"), "C:");
  EXPECT_EQ(FlashUtil::DirectoryOfPath("Orvik.exe"), "");
  EXPECT_EQ(FlashUtil::DirectoryOfPath(""), "");
}

}  // namespace
}  // namespace orvik::flash
