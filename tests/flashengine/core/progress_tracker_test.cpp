/*
 * ProgressTracker is told by Init how many write, erase and verify steps follow. It reports a
 * percentage through the callback at Init and after each step.
 */
#include "progress_tracker.h"

#include <gtest/gtest.h>

#include <vector>

namespace orvik::flash {
namespace {

// The callback is a plain function with no context, so reports go to a global that SetUp clears.
std::vector<int32_t> g_reports;

void ORVIK_PROGRESS_CALL Record(int32_t percent) {
  g_reports.push_back(percent);
}

class ProgressTrackerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_reports.clear();
    tracker_.SetCallback(&Record);
  }
  void TearDown() override { tracker_.SetCallback(nullptr); }
  ProgressTracker tracker_;
};

TEST_F(ProgressTrackerTest, TenWriteSteps) {
  // Init reports 0 first, then each of the ten writes adds 10.
  tracker_.Init(10, 0, 0);
  for (int i = 0; i < 10; ++i) tracker_.StepWrite();
  EXPECT_EQ(g_reports, (std::vector<int32_t>{0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100}));
}

TEST_F(ProgressTrackerTest, EraseThenWrite) {
  tracker_.Init(4, 2, 0);
  tracker_.StepErase();
  tracker_.StepErase();
  for (int i = 0; i < 4; ++i) tracker_.StepWrite();
  // Both erases together take 9 points and the four writes about 90, ending at 99, not 100.
  EXPECT_EQ(g_reports, (std::vector<int32_t>{0, 4, 9, 31, 54, 76, 99}));
}

TEST_F(ProgressTrackerTest, NothingAnnouncedStaysAtZero) {
  // With nothing announced every report stays at 0, including steps that were not announced.
  tracker_.Init(0, 0, 0);
  tracker_.StepErase();
  tracker_.StepVerify();
  tracker_.StepWrite();
  EXPECT_EQ(g_reports, (std::vector<int32_t>{0, 0, 0, 0}));
}

struct FinalCase {
  int32_t write, erase, verify;
  int32_t final;
};

class FinalPercentages : public ::testing::TestWithParam<FinalCase> {};

TEST_P(FinalPercentages, WhenEveryStepIsCounted) {
  const FinalCase c = GetParam();
  ProgressTracker tracker;
  tracker.Init(c.write, c.erase, c.verify);
  for (int i = 0; i < c.write; ++i) tracker.StepWrite();
  for (int i = 0; i < c.erase; ++i) tracker.StepErase();
  for (int i = 0; i < c.verify; ++i) tracker.StepVerify();
  EXPECT_EQ(tracker.Percentage(), c.final);
}

// A single kind of step ends at 100; the mixes end at 99 or 98.
INSTANTIATE_TEST_SUITE_P(Table, FinalPercentages,
                         ::testing::Values(FinalCase{5, 0, 0, 100}, FinalCase{0, 7, 0, 100},
                                           FinalCase{0, 0, 3, 100}, FinalCase{512, 10, 0, 99},
                                           FinalCase{0, 10, 4, 99}, FinalCase{512, 0, 4, 99},
                                           FinalCase{1024, 10, 4, 98}));

TEST_F(ProgressTrackerTest, SharesOfEachCombination) {
  // With all three kinds one step each weighs erase 2, verify 76 and write 20.
  tracker_.Init(1, 1, 1);
  tracker_.StepErase();
  EXPECT_EQ(g_reports.back(), 2);
  tracker_.StepVerify();
  EXPECT_EQ(g_reports.back(), 78);
  tracker_.StepWrite();
  EXPECT_EQ(g_reports.back(), 98);
  tracker_.StepWrite();  // beyond the announced number: not limited
  EXPECT_EQ(g_reports.back(), 118);
}

TEST_F(ProgressTrackerTest, NoCallbackNoCall) {
  tracker_.SetCallback(nullptr);
  tracker_.Init(3, 3, 3);
  tracker_.StepWrite();
  EXPECT_TRUE(g_reports.empty());
}

TEST(ProgressTrackerInstance, IsOneForTheProcess) {
  // Instance returns the same object each time, and it has no callback unless one is set.
  EXPECT_EQ(&ProgressTracker::Instance(), &ProgressTracker::Instance());
  EXPECT_EQ(ProgressTracker::Instance().Callback(), nullptr);
}

}  // namespace
}  // namespace orvik::flash
