/*
 * Tests of the text helpers behind the frontend's input fields: mending the count field,
 * validating delays, filtering hex keys one key at a time, padding with zeros on the left, and
 * converting base-N text to decimal. Each test passes literal text and compares the returned text,
 * flag or optional value.
 */
#include "field_rules.h"

#include <gtest/gtest.h>

namespace orvik::frontend {
namespace {

struct CountCase {
  const char* typed;
  const char* shown;
};

TEST(CountField, KeepsZeroToTenAndMendsTheRest) {
  // Values above 10 become 10. Text with no leading digits (a minus sign, letters or nothing)
  // becomes 1. Blanks are trimmed, and anything after the leading digits is dropped, so "3." shows
  // 3.
  const CountCase cases[] = {
      {"0", "0"}, {"1", "1"},  {"10", "10"}, {"11", "10"}, {"99", "10"}, {"-1", "1"},
      {"-", "1"}, {"ab", "1"}, {"", "1"},    {" 7 ", "7"}, {"3.", "3"},  {"1e", "1"},
  };
  for (const CountCase& c : cases) EXPECT_EQ(CountFieldText(c.typed), c.shown) << "typed '" << c.typed << "'";
}

TEST(DelayText, AcceptsZeroTo9999Only) {
  EXPECT_TRUE(IsValidDelayText("0"));
  EXPECT_TRUE(IsValidDelayText("9999"));
  EXPECT_TRUE(IsValidDelayText(" 25 "));
  // 10000 is one past the upper limit of 9999.
  EXPECT_FALSE(IsValidDelayText("10000"));
  EXPECT_FALSE(IsValidDelayText("-1"));
  EXPECT_FALSE(IsValidDelayText("12a"));
  EXPECT_FALSE(IsValidDelayText(""));
}

TEST(HexKeyFilter, KeepsControlKeysDigitsAndCapitalisesAtoF) {
  EXPECT_EQ(FilterHexKey(8), 8);      // Backspace
  // Returning the key unchanged means the key is kept, and 0 means it is dropped.
  EXPECT_EQ(FilterHexKey(' '), ' ');  // blank counts as a control key
  EXPECT_EQ(FilterHexKey('7'), '7');
  EXPECT_EQ(FilterHexKey('F'), 'F');
  EXPECT_EQ(FilterHexKey('c'), 'C');
  EXPECT_EQ(FilterHexKey('g'), 0);
  EXPECT_EQ(FilterHexKey('-'), 0);
  EXPECT_EQ(FilterHexKey('G'), 0);
}

TEST(ZeroPadding, FillsOnTheLeftAfterTrimming) {
  EXPECT_EQ(PadLeftZeros(" 7", 2), "07");
  EXPECT_EQ(PadLeftZeros("1234", 4), "1234");
  // Text longer than the width is returned whole, not cut down.
  EXPECT_EQ(PadLeftZeros("12345", 4), "12345");
  EXPECT_EQ(PadLeftZeros("", 4), "0000");
}

TEST(BaseConversion, HexAndBaseLimits) {
  EXPECT_EQ(ConvertBaseNToDec("ff", 16).value(), "255");
  EXPECT_EQ(ConvertBaseNToDec("7FFF", 16).value(), "32767");
  EXPECT_EQ(ConvertBaseNToDec("101", 2).value(), "5");
  // Bases 1 and 37 give a value that holds an empty string, not no value.
  EXPECT_EQ(ConvertBaseNToDec("ff", 1).value(), "");
  EXPECT_EQ(ConvertBaseNToDec("ff", 37).value(), "");
  // Input made only of blanks gives no value at all.
  EXPECT_FALSE(ConvertBaseNToDec("  ", 16).has_value());
}

}  // namespace
}  // namespace orvik::frontend
