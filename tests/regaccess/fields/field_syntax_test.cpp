/*
 * Table-driven checks of the field syntax helpers. Each FirstField row gives a comma-separated
 * field list. It also gives the start, type, byte size and character length expected for the first
 * field, and the text RemoveFirstField should leave. The Decimal table pins ParseDecimal on
 * sub-ranges, blanks, signs, stop characters, long inputs and out-of-range bounds. The lambda
 * after each table uses the row's name as the test name.
 */
#include "field_syntax.h"

#include <gtest/gtest.h>

namespace orvik::regaccess {
namespace {

struct FirstFieldCase {
  const char* name;
  std::string text;
  // Index of the first field's first character, or -1 when the text is empty or holds only blanks
  // and tabs (" \t i41 , i5" gives 3).
  int start;
  FieldType type;
  // Byte size implied by the type letter: 4 for i, 8 for d, the count written after b for bytes
  // (b02 gives 2, b99 gives 99), and 0 for an unknown type.
  int size;
  // Characters from start up to the ending comma, blanks before it included: in " \t i41 , i5" the
  // field "i41 " runs from index 3 for 4 characters. A comma inside a quoted string does not end
  // the field, so s"A,B" has length 6.
  int length;
  // Everything after the ending comma, leading blanks kept. It is empty when no comma follows, and
  // the whole text when there is no field start.
  std::string afterRemove;
};

class FirstField : public testing::TestWithParam<FirstFieldCase> {};

TEST_P(FirstField, IsFoundMeasuredAndRemoved) {
  const FirstFieldCase& c = GetParam();
  EXPECT_EQ(FindFieldStart(c.text), c.start);
  EXPECT_EQ(GetFieldType(c.text), c.type);
  EXPECT_EQ(GetFieldSize(c.text), c.size);
  EXPECT_EQ(GetFieldLength(c.text), c.length);
  std::string text = c.text;
  // RemoveFirstField edits its argument in place, so it works on a copy of the row's text.
  RemoveFirstField(text);
  EXPECT_EQ(text, c.afterRemove);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, FirstField, testing::Values(
  //            name                 text                   start type                  size length rest
  FirstFieldCase{"Int",              "i41,i5",              0, FieldType::kInt,     4,  3, "i5"},
  FirstFieldCase{"IntLast",          "i41",                 0, FieldType::kInt,     4,  3, ""},
  FirstFieldCase{"IntCommaLast",     "i41,",                0, FieldType::kInt,     4,  3, ""},
  FirstFieldCase{"BlanksAndTabs",    " \t i41 , i5",        3, FieldType::kInt,     4,  4, " i5"},
  FirstFieldCase{"Double",           "d2.5,",               0, FieldType::kDouble,  8,  4, ""},
  FirstFieldCase{"Bytes",            "b02 12 AB, ",         0, FieldType::kBytes,   2,  9, " "},
  FirstFieldCase{"BytesCountLimit",  "b99",                 0, FieldType::kBytes,   99, 3, ""},
  FirstFieldCase{"Text",             "  s\"A,B\",i1",       2, FieldType::kString,  9,  6, "i1"},
  FirstFieldCase{"TextUnclosed",     "s\"A,B",              0, FieldType::kString,  5,  5, ""},
  FirstFieldCase{"Unknown",          "x5,i3",               0, FieldType::kUnknown, 0,  2, "i3"},
  FirstFieldCase{"UnknownAfterBlank"," x5,i3",              0, FieldType::kUnknown, 0,  3, "i3"},
  FirstFieldCase{"UnknownCapital",   "I5,i3",               0, FieldType::kUnknown, 0,  2, "i3"},
  FirstFieldCase{"HighBitCharacter", "\xC9i3,i4",           0, FieldType::kUnknown, 0,  3, "i4"},
  // the scan for the ending comma starts at the second character
  FirstFieldCase{"LeadingComma",     ",i3",                 0, FieldType::kUnknown, 0,  3, ""},
  FirstFieldCase{"LeadingQuote",     "\"a,b\",i1",          0, FieldType::kUnknown, 0,  2, "b\",i1"},
  FirstFieldCase{"Empty",            "",                    -1, FieldType::kUnknown, 0, 0, ""},
  FirstFieldCase{"BlanksOnly",       "  \t ",               -1, FieldType::kUnknown, 0, 0, "  \t "}
), [](const testing::TestParamInfo<FirstFieldCase>& info) { return std::string(info.param.name); });
// clang-format on

struct DecimalCase {
  const char* name;
  std::string text;
  // start and count pick the characters to parse. A start of -1 or past the end gives 0, and a
  // count running past the end stops at the end ("12" with count 5 gives 12).
  int start;
  int count;
  // Leading blanks and a minus sign are accepted, and parsing stops at the first non-digit ("12a4"
  // gives 12). Fourteen nines come out as 99999999999999 mod 2^32 = 276447231. Fifteen characters,
  // a zero count and a lone "-" all give 0.
  std::int32_t value;
};

class Decimal : public testing::TestWithParam<DecimalCase> {};

TEST_P(Decimal, Parses) {
  const DecimalCase& c = GetParam();
  EXPECT_EQ(ParseDecimal(c.text, c.start, c.count), c.value);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, Decimal, testing::Values(
  DecimalCase{"Middle",          "12345",            1, 3,  234},
  DecimalCase{"LeadingBlanks",   "  -42x",           0, 6,  -42},
  DecimalCase{"StopsAtNonDigit", "12a4",             0, 4,  12},
  DecimalCase{"FourteenChars",   "99999999999999",   0, 14, 276447231},
  DecimalCase{"FifteenChars",    "999999999999999",  0, 15, 0},
  DecimalCase{"PastTheEnd",      "12",               0, 5,  12},
  DecimalCase{"StartPastTheEnd", "12",               5, 2,  0},
  DecimalCase{"NegativeStart",   "12",               -1, 2, 0},
  DecimalCase{"ZeroCount",       "12",               0, 0,  0},
  DecimalCase{"SignOnly",        "-",                0, 1,  0}
), [](const testing::TestParamInfo<DecimalCase>& info) { return std::string(info.param.name); });
// clang-format on

}  // namespace
}  // namespace orvik::regaccess
