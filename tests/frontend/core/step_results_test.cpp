#include "step_results.h"

#include <gtest/gtest.h>

namespace orvik::frontend {
namespace {

TEST(ResultLists, SplitOnTripleAt) {
  EXPECT_EQ(SplitResultList("0@@@76@@@17@@@0"), (std::vector<std::string>{"0", "76", "17", "0"}));
  EXPECT_EQ(SplitResultList("0@@@0@@@0"), (std::vector<std::string>{"0", "0", "0"}));
  EXPECT_EQ(SplitResultList("A1 B2@@@"), (std::vector<std::string>{"A1 B2", ""}));
  EXPECT_TRUE(SplitResultList("").empty());
}

TEST(ResultLists, AllOrderPutsTestSecondWhenIncluded) {
  EXPECT_EQ(AllSectionsOrder(false), (std::vector<int>{kSectionProgram, kSectionPk26, kSectionCharacter}));
  EXPECT_EQ(AllSectionsOrder(true),
            (std::vector<int>{kSectionProgram, kSectionTest, kSectionPk26, kSectionCharacter}));
}

TEST(ResultLists, SectionNamesAndTexts) {
  EXPECT_STREQ(SectionName(kSectionPk26), "PK26");
  EXPECT_EQ(SectionOfText("Character"), kSectionCharacter);
  EXPECT_EQ(SectionOfText("All"), -1);
  EXPECT_EQ(SectionOfText("Manual"), -1);
}

TEST(RetryRule, ZeroAndOneGiveOneAttempt) {
  EXPECT_EQ(AttemptCount(0), 1);
  EXPECT_EQ(AttemptCount(1), 1);
  EXPECT_EQ(AttemptCount(3), 3);
  EXPECT_EQ(AttemptCount(-2), 1);
}

}  // namespace
}  // namespace orvik::frontend
