#include "progress_tracker.h"

#include <gtest/gtest.h>

#include <vector>

namespace orvik::flash {
namespace {

std::vector<int32_t> reports;

void ORVIK_PROGRESS_CALL Record(int32_t percent) {
  reports.push_back(percent);
}

class ProgressTrackerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    reports.clear();
    tracker.SetCallback(&Record);
  }
  void TearDown() override { tracker.SetCallback(nullptr); }
  ProgressTracker tracker;
};

TEST_F(ProgressTrackerTest, TenWriteSteps) {
  tracker.Init(10, 0, 0);
  for (int i = 0; i < 10; ++i) tracker.StepWrite();
  EXPECT_EQ(reports, (std::vector<int32_t>{0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100}));
}

TEST_F(ProgressTrackerTest, EraseThenWrite) {
  tracker.Init(4, 2, 0);
  tracker.StepErase();
  tracker.StepErase();
  for (int i = 0; i < 4; ++i) tracker.StepWrite();
  EXPECT_EQ(reports, (std::vector<int32_t>{0, 4, 9, 31, 54, 76, 99}));
}

TEST_F(ProgressTrackerTest, NothingAnnouncedStaysAtZero) {
  tracker.Init(0, 0, 0);
  tracker.StepErase();
  tracker.StepVerify();
  tracker.StepWrite();
  EXPECT_EQ(reports, (std::vector<int32_t>{0, 0, 0, 0}));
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

INSTANTIATE_TEST_SUITE_P(Table, FinalPercentages,
                         ::testing::Values(FinalCase{5, 0, 0, 100}, FinalCase{0, 7, 0, 100},
                                           FinalCase{0, 0, 3, 100}, FinalCase{512, 10, 0, 99},
                                           FinalCase{0, 10, 4, 99}, FinalCase{512, 0, 4, 99},
                                           FinalCase{1024, 10, 4, 98}));

TEST_F(ProgressTrackerTest, SharesOfEachCombination) {
  tracker.Init(1, 1, 1);
  tracker.StepErase();
  EXPECT_EQ(reports.back(), 2);
  tracker.StepVerify();
  EXPECT_EQ(reports.back(), 78);
  tracker.StepWrite();
  EXPECT_EQ(reports.back(), 98);
  tracker.StepWrite();  // beyond the announced number: not limited
  EXPECT_EQ(reports.back(), 118);
}

TEST_F(ProgressTrackerTest, NoCallbackNoCall) {
  tracker.SetCallback(nullptr);
  tracker.Init(3, 3, 3);
  tracker.StepWrite();
  EXPECT_TRUE(reports.empty());
}

TEST(ProgressTrackerInstance, IsOneForTheProcess) {
  EXPECT_EQ(&ProgressTracker::Instance(), &ProgressTracker::Instance());
  EXPECT_EQ(ProgressTracker::Instance().Callback(), nullptr);
}

}  // namespace
}  // namespace orvik::flash
