#include "ole_string_bytes.h"

#include <gtest/gtest.h>

namespace orvik {
namespace {

TEST(OleStringBytesToText, KeepsTheNonZeroBytesOfUtf16Text) {
  const char16_t text[] = u"0A1F";
  EXPECT_EQ(OleStringBytesToText(text, 8), "0A1F");
}

TEST(OleStringBytesToText, EightBitTextReadsAsItself) {
  const char text[] = "00FFA5";  // an OLE string holding 8-bit text
  EXPECT_EQ(OleStringBytesToText(text, 6), "00FFA5");
}

TEST(OleStringBytesToText, StopsAtTwoConsecutiveZeroBytes) {
  const unsigned char bytes[] = {'A', 0, 'B', 0, 0, 0, 'C', 0};
  EXPECT_EQ(OleStringBytesToText(bytes, sizeof bytes), "AB");
}

TEST(OleStringBytesToText, ReadsNothingBeyondTheLengthPrefix) {
  const unsigned char bytes[] = {'A', 0, 'B', 0, 'C', 0};
  EXPECT_EQ(OleStringBytesToText(bytes, 4), "AB");
  EXPECT_EQ(OleStringBytesToText(bytes, 0), "");
}

TEST(OleStringBytesToText, KeepsBytesOfCharactersAbove0xFF) {
  const char16_t text[] = u"a\u00E9\u0141b";
  EXPECT_EQ(OleStringBytesToText(text, 8), std::string("a\xE9\x41\x01"
                                                       "b"));
  // a character with a zero low byte after one with a zero high byte ends the text
  const char16_t stop[] = u"a\u0100b";
  EXPECT_EQ(OleStringBytesToText(stop, 6), "a");
}

TEST(OleStringBytesToText, NullIsEmpty) {
  EXPECT_EQ(OleStringBytesToText(nullptr, 100), "");
}

}  // namespace
}  // namespace orvik
