#include <gtest/gtest.h>

#include "rgt_fields.h"

TEST(TypedFields, IntegerFields) {
  std::string t = "  i41 , i-1,i123456789012345,x5,i3";
  EXPECT_EQ(rgt::ReadInt(t, 7), 41);
  EXPECT_EQ(rgt::ReadInt(t, 7), -1);
  EXPECT_EQ(rgt::ReadInt(t, 7), 0);  // 15 characters: 0, consumed
  EXPECT_EQ(rgt::ReadInt(t, 7), 7);  // unknown field: default, unchanged
  EXPECT_EQ(rgt::ReadText(t, 80), "");
  EXPECT_EQ(rgt::ReadInt(t, 7), 3);
  EXPECT_TRUE(t.empty());
}

TEST(TypedFields, TextFields) {
  std::string t = "s\"A,B\", s\"C\"";
  bool was = false;
  EXPECT_EQ(rgt::ReadText(t, 80, &was), "A,B");
  EXPECT_TRUE(was);
  EXPECT_EQ(rgt::ReadText(t, 80), "C");
  std::string u = "s\"" + std::string(100, 'x') + "\",";
  EXPECT_EQ(rgt::ReadText(u, 80).size(), 79u);
  std::string v = "i5";
  EXPECT_EQ(rgt::ReadText(v, 80, &was), "");
  EXPECT_FALSE(was);
  EXPECT_TRUE(v.empty());
}

TEST(TypedFields, ByteFields) {
  uint8_t b[4] = {};
  std::string t = "b02 12 AB, ";
  std::string keep = t;
  EXPECT_EQ(rgt::ReadBytes(keep, b, 1), 0);
  EXPECT_EQ(keep, t);
  EXPECT_EQ(rgt::ReadBytes(t, b, 2), 2);
  EXPECT_EQ(b[0], 0x12);
  EXPECT_EQ(b[1], 0xAB);
  EXPECT_EQ(t, " ");
  std::string shortField = "b03 01";
  EXPECT_EQ(rgt::ReadBytes(shortField, b, 4), 3);  // missing bytes read as 0
  EXPECT_EQ(b[0], 1);
  EXPECT_EQ(b[1], 0);
  const uint8_t two[] = {0x12, 0xAB};
  EXPECT_EQ(rgt::FormatBytes(2, two), "b02 12 AB, ");
  EXPECT_EQ(rgt::FormatBytes(0, two), "b00, ");
}
