// The readers of typed fields as one table: text before, reader and its argument, result,
// value read and the text left behind.
#include "field_readers.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "field_syntax.h"

namespace orvik::regaccess {
namespace {

// Selects which of the three readers a table row calls.
enum class Read { kInt, kBytes, kString };

struct ReadCase {
  const char* name;
  std::string text;
  Read read;
  int argument;       // default of kInt, capacity of kBytes and kString
  int result;         // value of kInt, count of kBytes, 1/0 of kString
  std::string value;  // bytes as "%02X " each, or the text read
  std::string rest;   // the text afterwards
};

// Formats the first count bytes as "%02X " each, for example "12 AB ". pair has room for two
// digits, a blank and the zero.
std::string SpacedHex(const std::vector<std::uint8_t>& bytes, int count) {
  std::string text;
  char pair[4];
  for (int i = 0; i < count; ++i) {
    std::snprintf(pair, sizeof pair, "%02X ", bytes[i]);
    text += pair;
  }
  return text;
}

class ReadField : public testing::TestWithParam<ReadCase> {};

TEST_P(ReadField, GivesValueAndRest) {
  const ReadCase& c = GetParam();
  std::string text = c.text;
  switch (c.read) {
    case Read::kInt:
      // Integers wrap modulo 2^32: 12345678901234 minus 2874 × 4294967296 leaves 1942892530. A
      // 15-digit number reads 0 but is consumed. A field of another type, blanks or empty text
      // return the default and are left in place.
      EXPECT_EQ(ReadIntField(text, c.argument), c.result);
      break;
    case Read::kBytes: {
      // a guard byte behind the capacity shows that nothing is written beyond it
      std::vector<std::uint8_t> buffer(static_cast<std::size_t>(c.argument) + 1, 0xEE);
      // The count comes from the field. A count above the capacity, or a negative count, returns 0
      // and leaves the field. Missing pairs are filled with 00, and a single digit at the end
      // reads as 0A.
      const int count = ReadBytesField(text, buffer.data(), c.argument);
      EXPECT_EQ(count, c.result);
      EXPECT_EQ(SpacedHex(buffer, count), c.value);
      EXPECT_EQ(buffer[c.argument], 0xEE);
      break;
    }
    case Read::kString: {
      // The buffer has one '#' guard behind the capacity, and the reader must keep it untouched.
      std::vector<char> buffer(static_cast<std::size_t>(c.argument) + 1, '#');
      EXPECT_EQ(ReadStringField(text, buffer.data(), c.argument), c.result);
      // Comparing up to the first zero requires the reader to terminate what it wrote, even when
      // that is nothing.
      EXPECT_EQ(std::string(buffer.data()), c.value);
      EXPECT_EQ(buffer[c.argument], '#');
      break;
    }
  }
  EXPECT_EQ(text, c.rest);
}

// 100 characters are more than the capacity of 80, so 79 are kept together with the terminating
// zero.
const std::string kHundred(100, 'q');

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, ReadField, testing::Values(
  // integers
  ReadCase{"IntWithComma",          "i41,",                 Read::kInt, 7, 41, "", ""},
  ReadCase{"IntWithoutComma",       "i41",                  Read::kInt, 7, 41, "", ""},
  ReadCase{"IntWithBlanks",         "  i41 ,",              Read::kInt, 7, 41, "", ""},
  ReadCase{"IntNegative",           "i-1,",                 Read::kInt, 7, -1, "", ""},
  ReadCase{"IntPlus",               "i+7,i8",               Read::kInt, 0, 7, "", "i8"},
  ReadCase{"IntFifteenDigits",      "i123456789012345,i2",  Read::kInt, 7, 0, "", "i2"},
  ReadCase{"IntFourteenDigits",     "i12345678901234,",     Read::kInt, 7, 1942892530, "", ""},
  ReadCase{"IntWrapsAt2Pow32",      "i4294967296,",         Read::kInt, 7, 0, "", ""},
  ReadCase{"IntWrapsToNegative",    "i2147483648,",         Read::kInt, 7, INT32_MIN, "", ""},
  ReadCase{"IntWrapsToPositive",    "i-2147483649,",        Read::kInt, 7, INT32_MAX, "", ""},
  ReadCase{"IntHexPrefixReadsZero", "i0x10,",               Read::kInt, 7, 0, "", ""},
  ReadCase{"IntEmpty",              "i,i5",                 Read::kInt, 7, 0, "", "i5"},
  ReadCase{"IntFromTextField",      "s\"x\",i5,",           Read::kInt, 7, 7, "", "s\"x\",i5,"},
  ReadCase{"IntFromDoubleField",    "d1.5,i5,",             Read::kInt, 7, 7, "", "d1.5,i5,"},
  ReadCase{"IntFromBlanks",         "   ",                  Read::kInt, 7, 7, "", "   "},
  ReadCase{"IntFromEmpty",          "",                     Read::kInt, 7, 7, "", ""},
  // bytes
  ReadCase{"BytesFit",              "b02 12 AB, ",          Read::kBytes, 2, 2, "12 AB ", " "},
  ReadCase{"BytesTooMany",          "b02 12 AB, ",          Read::kBytes, 1, 0, "", "b02 12 AB, "},
  ReadCase{"BytesLowerCase",        "b02 ab 0f,i1",         Read::kBytes, 8, 2, "AB 0F ", "i1"},
  ReadCase{"BytesAnySeparator",     "b03-01:02x03",         Read::kBytes, 3, 3, "01 02 03 ", ""},
  ReadCase{"BytesStopAtNonHex",     "b02 5z z5,",           Read::kBytes, 2, 2, "05 00 ", ""},
  ReadCase{"BytesZero",             "b00, i4",              Read::kBytes, 0, 0, "", " i4"},
  ReadCase{"BytesShortAtTextEnd",   "b04 12 AB",            Read::kBytes, 4, 4, "12 AB 00 00 ", ""},
  ReadCase{"BytesShortBeforeField", "b03 12,i5,",           Read::kBytes, 3, 3, "12 00 00 ", "i5,"},
  ReadCase{"BytesHalfPairAtEnd",    "b02 12 A",             Read::kBytes, 2, 2, "12 0A ", ""},
  ReadCase{"BytesCountOnly",        "b9",                   Read::kBytes, 16, 9, "00 00 00 00 00 00 00 00 00 ", ""},
  ReadCase{"BytesNegativeCount",    "b-1,",                 Read::kBytes, 4, 0, "", "b-1,"},
  ReadCase{"BytesFromIntField",     "i3,b01 01",            Read::kBytes, 4, 0, "", "i3,b01 01"},
  ReadCase{"BytesFromBlanks",       " \t",                  Read::kBytes, 4, 0, "", " \t"},
  // texts
  ReadCase{"TextSimple",            "s\"SELA\",i41,",       Read::kString, 80, 1, "SELA", "i41,"},
  ReadCase{"TextWithComma",         "s\"A,B\",s\"C\",",     Read::kString, 80, 1, "A,B", "s\"C\","},
  ReadCase{"TextLastWithoutComma",  "s\"B\"",               Read::kString, 80, 1, "B", ""},
  ReadCase{"TextBlankBeforeComma",  "s\"AB\" ,i1",          Read::kString, 80, 1, "AB\"", "i1"},
  ReadCase{"TextEndsInLineEnd",     "s\"AB\"\n",            Read::kString, 80, 1, "AB\"", ""},
  ReadCase{"TextCapacityCuts",      "s\"" + kHundred + "\",", Read::kString, 80, 1, kHundred.substr(0, 79), ""},
  ReadCase{"TextCapacityOne",       "s\"AB\",",             Read::kString, 1, 1, "", ""},
  ReadCase{"TextEmpty",             "s\"\",i1",             Read::kString, 80, 1, "", "i1"},
  ReadCase{"TextTooShortField",     "s,i1",                 Read::kString, 80, 1, "", "i1"},
  ReadCase{"TextLetterOnly",        "s",                    Read::kString, 80, 1, "", ""},
  ReadCase{"TextOpeningQuoteOnly",  " s\"",                 Read::kString, 80, 1, "", ""},
  ReadCase{"TextLeadingBlanks",     " \ts\"x\",",           Read::kString, 80, 1, "x", ""},
  ReadCase{"TextFromUnknownField",  "x5,i3",                Read::kString, 80, 0, "", "i3"},
  ReadCase{"TextFromIntField",      "i5,s\"a\"",            Read::kString, 80, 0, "", "s\"a\""},
  ReadCase{"TextFromBlanks",        "  ",                   Read::kString, 80, 0, "", "  "}
), [](const testing::TestParamInfo<ReadCase>& info) { return std::string(info.param.name); });
// clang-format on

TEST(ReadFields, WalkAListFromLeftToRight) {
  // Each read takes one field with its comma and the blanks before it, so the list is walked in
  // order.
  std::string text = "s\"SELA\", s\"I2CParallel\", s\"Standard\", i41, b02 12 AB, ";
  std::string value;
  EXPECT_EQ(ReadStringField(text, value, 64), 1);
  EXPECT_EQ(value, "SELA");
  EXPECT_EQ(ReadStringField(text, value, 64), 1);
  EXPECT_EQ(value, "I2CParallel");
  EXPECT_EQ(ReadStringField(text, value, 64), 1);
  EXPECT_EQ(value, "Standard");
  EXPECT_EQ(ReadIntField(text, -1), 41);
  std::uint8_t bytes[4] = {};
  EXPECT_EQ(ReadBytesField(text, bytes, 4), 2);
  EXPECT_EQ(bytes[0], 0x12);
  EXPECT_EQ(bytes[1], 0xAB);
  // -1 means no field is left, and the integer reader then returns its default.
  EXPECT_EQ(FindFieldStart(text), -1);
  EXPECT_EQ(ReadIntField(text, -1), -1);
}

// The integer reader returns the default and leaves a text field in place. Only after the text is
// read does the integer become reachable.
TEST(ReadFields, TextThenIntegerOfTheSameList) {
  std::string text = "s\"x\",i5";
  EXPECT_EQ(ReadIntField(text, 9), 9);
  std::string value;
  EXPECT_EQ(ReadStringField(text, value, 80), 1);
  EXPECT_EQ(value, "x");
  EXPECT_EQ(ReadIntField(text, 9), 5);
  EXPECT_EQ(text, "");
}

// The std::string target keeps at most capacity minus one characters: 4 gives "abc". A field of
// another type clears the old value.
TEST(ReadFields, AStringTargetKeepsCapacityMinusOne) {
  std::string text = "s\"abcdef\",";
  std::string value = "old";
  EXPECT_EQ(ReadStringField(text, value, 4), 1);
  EXPECT_EQ(value, "abc");
  text = "i1,";
  EXPECT_EQ(ReadStringField(text, value, 4), 0);
  EXPECT_EQ(value, "");
}

// The fields of a register line in the order the register-file reader takes them.
TEST(ReadFields, RegisterLineIntegers) {
  // Leading blanks and a blank before the comma are accepted in integer fields.
  std::string t = "  i41 , i-1,i123456789012345,x5,i3";
  EXPECT_EQ(ReadIntField(t, 7), 41);
  EXPECT_EQ(ReadIntField(t, 7), -1);
  EXPECT_EQ(ReadIntField(t, 7), 0);  // 15 characters: 0, consumed
  EXPECT_EQ(ReadIntField(t, 7), 7);  // unknown field: default, unchanged
  std::string value = "old";
  EXPECT_EQ(ReadStringField(t, value, 80), 0);  // consumes the unknown field
  EXPECT_EQ(value, "");
  EXPECT_EQ(ReadIntField(t, 7), 3);
  EXPECT_TRUE(t.empty());
}

// A quoted comma stays part of the text, and 100 characters are cut to 79 at a capacity of 80.
TEST(ReadFields, RegisterLineTexts) {
  std::string t = "s\"A,B\", s\"C\"";
  std::string value;
  EXPECT_EQ(ReadStringField(t, value, 80), 1);
  EXPECT_EQ(value, "A,B");
  EXPECT_EQ(ReadStringField(t, value, 80), 1);
  EXPECT_EQ(value, "C");
  std::string u = "s\"" + std::string(100, 'x') + "\",";
  EXPECT_EQ(ReadStringField(u, value, 80), 1);
  EXPECT_EQ(value.size(), 79u);
  // Unlike the integer reader, the text reader consumes a field of another type and returns 0.
  std::string v = "i5";
  EXPECT_EQ(ReadStringField(v, value, 80), 0);
  EXPECT_EQ(value, "");
  EXPECT_TRUE(v.empty());
}

// The std::string target stops at the zero byte inside the quotes, but the whole field is still
// consumed.
TEST(ReadFields, AStringTargetEndsAtAZeroByte) {
  std::string text("s\"ab\0cd\",i1", 11);
  std::string value;
  EXPECT_EQ(ReadStringField(text, value, 80), 1);
  EXPECT_EQ(value, "ab");
  EXPECT_EQ(text, "i1");
}

// Without a buffer, the text reader consumes its field and returns 0, while the byte reader
// returns 0 and leaves its field. That is why the reader fuzz target removes a byte field that
// reads 0.
TEST(ReadFields, NoBufferStoresNothingButConsumes) {
  std::string text = "s\"abc\",i2";
  EXPECT_EQ(ReadStringField(text, nullptr, 10), 0);
  EXPECT_EQ(text, "i2");
  text = "b01 05,";
  EXPECT_EQ(ReadBytesField(text, nullptr, 10), 0);
  EXPECT_EQ(text, "b01 05,");
}

}  // namespace
}  // namespace orvik::regaccess
