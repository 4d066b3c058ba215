/*
 * Tests ErrorMessageId, which gives each error number its message entry, or 0 when the number has
 * no message.
 */
#include "flash_error_number.h"

#include <gtest/gtest.h>

#include <set>

using orvik::flash::ErrorMessageId;

TEST(ErrorMessageIds, RangesMapToTheirEntries) {
  // The mapping is not a single offset: up to 33 the entry is 100 plus the number, while 50 maps
  // to 134, 63 to 151 and 68 to 147.
  struct Case {
    int number;
    unsigned id;
  } cases[] = {{0, 100},  {20, 120}, {22, 122}, {33, 133}, {50, 134}, {62, 146}, {63, 151}, {67, 155},
               {68, 147}, {69, 148}, {71, 150}, {72, 156}, {78, 162}, {79, 165}, {81, 163}, {82, 164}};
  for (const Case& c : cases) EXPECT_EQ(ErrorMessageId(c.number), c.id) << c.number;
}

TEST(ErrorMessageIds, NumbersWithoutMessageHaveNoEntry) {
  for (int n : {21, 34, 49, 80, 83, 1000, -1, -79}) EXPECT_EQ(ErrorMessageId(n), 0u) << n;
}

TEST(ErrorMessageIds, EveryEntryFrom100To165Except121IsUsedOnce) {
  std::set<unsigned> seen;
  // Scanning -5 to 199 covers every number that has an entry, and an insert that returns false
  // reveals an entry reached twice.
  for (int n = -5; n < 200; ++n) {
    if (unsigned id = ErrorMessageId(n)) EXPECT_TRUE(seen.insert(id).second) << "entry " << id << " twice";
  }
  std::set<unsigned> expected;
  for (unsigned id = 100; id <= 165; ++id) {
    // 121 is left out because number 21 has no entry.
    if (id != 121) expected.insert(id);
  }
  EXPECT_EQ(seen, expected);
}
