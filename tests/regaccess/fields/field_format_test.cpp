/*
 * Tests FieldFormatBuffer, which appends formatted byte fields to one text until it is cleared,
 * together with the formatters for integer and text fields. Each format is checked against its
 * matching reader, so that written fields read back to the same values.
 */
#include "field_format.h"

#include <gtest/gtest.h>

#include <vector>

#include "field_readers.h"

namespace orvik::regaccess {
namespace {

TEST(FieldFormatBuffer, FormatsBytesAsTheReaderReadsThem) {
  FieldFormatBuffer buffer;
  const std::uint8_t bytes[] = {0x12, 0xAB};
  // A byte field is "b", a two-digit count and uppercase hex pairs separated by blanks, ending in
  // ", ".
  EXPECT_EQ(buffer.FormatBytesField(2, bytes), "b02 12 AB, ");
  std::string text = buffer.Text();
  std::uint8_t back[2] = {};
  EXPECT_EQ(ReadBytesField(text, back, 2), 2);
  EXPECT_EQ(back[0], 0x12);
  EXPECT_EQ(back[1], 0xAB);
}

TEST(FieldFormatBuffer, ZeroBytes) {
  FieldFormatBuffer buffer;
  // With zero bytes the data pointer is never read, so null is accepted.
  EXPECT_EQ(buffer.FormatBytesField(0, nullptr), "b00, ");
}

TEST(FieldFormatBuffer, AppendsUntilCleared) {
  FieldFormatBuffer buffer;
  const std::uint8_t one[] = {0x01};
  buffer.FormatBytesField(1, one);
  // The returned text is the whole buffer, both fields, not only the field just added.
  EXPECT_EQ(buffer.FormatBytesField(1, one), "b01 01, b01 01, ");
  buffer.ClearFormatBuffer();
  EXPECT_EQ(buffer.Text(), "");
  EXPECT_EQ(buffer.FormatBytesField(1, one), "b01 01, ");
}

TEST(FieldFormatBuffer, CountAbove99IsWrittenAsItIs) {
  FieldFormatBuffer buffer;
  const std::vector<std::uint8_t> bytes(100, 0x5A);
  const std::string& text = buffer.FormatBytesField(bytes.size(), bytes.data());
  EXPECT_EQ(text.substr(0, 8), "b100 5A ");
  // 306 characters: "b100" is 4, each byte " 5A" is 3, and the ending ", " is 2.
  EXPECT_EQ(text.size(), 4 + 3 * 100 + 2u);
}

TEST(FormatFields, IntegerAndText) {
  EXPECT_EQ(FormatIntField(41), "i41,");
  // INT32_MIN is written out in full with its sign.
  EXPECT_EQ(FormatIntField(-2147483647 - 1), "i-2147483648,");
  EXPECT_EQ(FormatStringField("SELA"), "s\"SELA\",");
  // A comma inside the quotes does not end the text field, and the integer after it is still read.
  std::string text = FormatStringField("A,B") + FormatIntField(-5);
  std::string value;
  EXPECT_EQ(ReadStringField(text, value, 80), 1);
  EXPECT_EQ(value, "A,B");
  EXPECT_EQ(ReadIntField(text, 0), -5);
}

}  // namespace
}  // namespace orvik::regaccess
