/*
 * Checks the typed-field readers on a comma-separated text, where "i" marks an integer and s"..."
 * a quoted text. Each read consumes its field and the comma after it. An integer read on another
 * kind of field returns the given default and leaves the text unchanged, while a text read
 * consumes any field and returns empty for one that is not text.
 */
#include <gtest/gtest.h>

#include "rgt_fields.h"

TEST(TypedFields, IntegerFields) {
  std::string t = "  i41 , i-1,i123456789012345,x5,i3";
  EXPECT_EQ(rgt::ReadInt(t, 7), 41);
  EXPECT_EQ(rgt::ReadInt(t, 7), -1);
  EXPECT_EQ(rgt::ReadInt(t, 7), 0);  // 15 characters: 0, consumed
  EXPECT_EQ(rgt::ReadInt(t, 7), 7);  // unknown field: default, unchanged
  // This read consumes the unknown x5 field, so the next integer read reaches i3.
  EXPECT_EQ(rgt::ReadText(t, 80), "");
  EXPECT_EQ(rgt::ReadInt(t, 7), 3);
  EXPECT_TRUE(t.empty());
}

TEST(TypedFields, TextFields) {
  std::string t = "s\"A,B\", s\"C\"";
  bool was = false;
  // A comma inside the quotes belongs to the text, and `was` reports that the field was a text.
  EXPECT_EQ(rgt::ReadText(t, 80, &was), "A,B");
  EXPECT_TRUE(was);
  EXPECT_EQ(rgt::ReadText(t, 80), "C");
  std::string u = "s\"" + std::string(100, 'x') + "\",";
  // The result is cut to one less than the limit of 80.
  EXPECT_EQ(rgt::ReadText(u, 80).size(), 79u);
  std::string v = "i5";
  EXPECT_EQ(rgt::ReadText(v, 80, &was), "");
  EXPECT_FALSE(was);
  EXPECT_TRUE(v.empty());
}
