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

// "All" reports Program, Test (only with include Test), PK26, Character; the sections are
// named by the section list's texts, and "All" and "Manual" name none.
TEST(ResultLists, AllOrderPutsTestSecondWhenIncluded) {
  auto names = [](bool includeTest) {
    std::vector<std::string> texts;
    for (int section : AllSectionsOrder(includeTest)) {
      texts.push_back(SectionName(section));
      EXPECT_EQ(SectionOfText(texts.back()), section) << texts.back();
    }
    return texts;
  };
  EXPECT_EQ(names(false), (std::vector<std::string>{"Program", "PK26", "Character"}));
  EXPECT_EQ(names(true), (std::vector<std::string>{"Program", "Test", "PK26", "Character"}));
  EXPECT_EQ(SectionOfText("All"), -1);
  EXPECT_EQ(SectionOfText("Manual"), -1);
}

}  // namespace
}  // namespace orvik::frontend
