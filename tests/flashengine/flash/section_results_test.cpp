/*
 * Checks how SectionResults joins its four section codes and MISR texts with "@@@" and decides
 * failure. Every code starts at 76, which is kNotExecuted as the second test sets it, and every
 * MISR text starts empty.
 */
#include <cstddef>
#include "section_results.h"
#include "flash_error_number.h"

#include <gtest/gtest.h>

using orvik::flash::FlashErrorNumber;
using orvik::flash::SectionResults;

TEST(SectionResults, FreshResultsAreAllNotExecuted) {
  SectionResults r;
  EXPECT_EQ(r.CombinedResults(), "76@@@76@@@76@@@76");
  // Four empty texts leave only the three separators, which makes nine '@'.
  EXPECT_EQ(r.CombinedMisrs(), "@@@@@@@@@");
  EXPECT_TRUE(r.AnyFailed());  // Program 76 counts as a failure, only Test's 76 does not
}

TEST(SectionResults, TestNotExecutedIsNoFailure) {
  SectionResults r;
  r.code = {0, 0, 0, FlashErrorNumber::kNotExecuted};
  r.misr[0] = "AA ";
  r.misr[2] = "CC ";
  EXPECT_EQ(r.CombinedResults(), "0@@@0@@@0@@@76");
  EXPECT_EQ(r.CombinedMisrs(), "AA @@@@@@CC @@@");
  EXPECT_FALSE(r.AnyFailed());
  // Test's own not-executed code is skipped even when Test comes first in the order.
  EXPECT_EQ(r.FirstFailure({3, 0, 1, 2}), 0);
}

TEST(SectionResults, FirstFailureFollowsTheGivenOrder) {
  SectionResults r;
  r.code = {0, FlashErrorNumber::kMisrsNotEqual, FlashErrorNumber::kBusWrite,
            FlashErrorNumber::kMisrLengthDiffers};
  // FirstFailure returns the first nonzero code in the given order, so order {3, 0, 1, 2} reaches
  // Test's code before Program's.
  EXPECT_EQ(r.FirstFailure({3, 0, 1, 2}), FlashErrorNumber::kMisrLengthDiffers);
  EXPECT_EQ(r.FirstFailure({0, 1, 2, 3}), FlashErrorNumber::kMisrsNotEqual);
  // A partial order checks only the listed sections. Here index 2 is checked before index 1.
  EXPECT_EQ(r.FirstFailure({2, 1}), FlashErrorNumber::kBusWrite);
}
