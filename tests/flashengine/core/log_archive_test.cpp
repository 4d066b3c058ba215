/*
 * LogArchiveNumber accepts only Flash<digits>.ALF, in any letter case. NextLogArchiveName returns
 * one above the largest number, padded to three digits. PruneLogArchives deletes the oldest own
 * archives through a callback and returns the size that remains.
 */
#include "log_archive.h"

#include <gtest/gtest.h>

#include <set>

namespace orvik::flash {
namespace {

TEST(LogArchive, OnlyFlashDigitsAlfNamesAreArchives) {
  EXPECT_EQ(LogArchiveNumber("Flash001.ALF"), 1u);
  EXPECT_EQ(LogArchiveNumber("flash1000.alf"), 1000u);
  EXPECT_EQ(LogArchiveNumber("FLASH7.Alf"), 7u);
  EXPECT_EQ(LogArchiveNumber("Flash.ALF"), std::nullopt);
  EXPECT_EQ(LogArchiveNumber("Flash7b.ALF"), std::nullopt);
  EXPECT_EQ(LogArchiveNumber("FlashBackup.ALF"), std::nullopt);
  EXPECT_EQ(LogArchiveNumber("Flash001.ALF.txt"), std::nullopt);
  EXPECT_EQ(LogArchiveNumber("Notes.ALF"), std::nullopt);
  EXPECT_EQ(LogArchiveNumber("Flash-1.ALF"), std::nullopt);
  // A number too long for the range is clamped to 999999999 rather than refused.
  EXPECT_EQ(LogArchiveNumber("Flash99999999999999999999999.ALF"), 999999999u);
}

TEST(LogArchive, NextNameIsOneAboveTheLargest) {
  EXPECT_EQ(NextLogArchiveName({}), "Flash001.ALF");
  EXPECT_EQ(NextLogArchiveName({"Flash001.ALF", "Flash007.ALF"}), "Flash008.ALF");
  EXPECT_EQ(NextLogArchiveName({"Flash999.ALF"}), "Flash1000.ALF");
  // Names with text after the digits are not counted, so 1 is the largest number here.
  EXPECT_EQ(NextLogArchiveName({"Flash001.ALF", "Flash500x.ALF", "Flash900Notes.ALF"}), "Flash002.ALF");
}

// The delete callback records each removed name and returns false for names in failing, standing
// in for a delete that fails. Run passes keep through and returns the remaining total.
struct Pruning {
  std::vector<LogArchiveEntry> entries;
  std::set<std::string> failing;
  std::vector<std::string> removed;
  uint64_t Run(const std::string& keep) {
    return PruneLogArchives(entries, keep, [this](const std::string& name) {
      if (failing.count(name)) return false;
      removed.push_back(name);
      return true;
    });
  }
};

TEST(LogArchive, PrunesOldestOwnArchivesOnly) {
  Pruning p;
  p.entries = {{"Flash002.ALF", 4000000, 20},
               {"user.ALF", 9000000, 1},
               {"Flash001.ALF", 5000000, 10},
               {"Flash003.ALF", 2000000, 30}};
  // Own archives total 11,000,000. Removing only the oldest (time 10, 5,000,000) leaves 6,000,000.
  // user.ALF is neither counted nor deleted.
  EXPECT_EQ(p.Run(""), 6000000u);
  EXPECT_EQ(p.removed, std::vector<std::string>{"Flash001.ALF"});
}

TEST(LogArchive, NothingIsPrunedAtTheLimit) {
  Pruning p;
  p.entries = {{"Flash001.ALF", 10240000, 10}, {"other.ALF", 50000000, 1}};
  // A total of exactly 10,240,000 is not over the limit.
  EXPECT_EQ(p.Run(""), 10240000u);
  EXPECT_TRUE(p.removed.empty());
}

TEST(LogArchive, TheArchiveJustMadeIsKept) {
  Pruning p;
  p.entries = {{"Flash001.ALF", 6000000, 20}, {"Flash002.ALF", 5000000, 5}};
  // Flash002 is older, but it is the kept name, so Flash001 goes: 11,000,000 becomes 5,000,000.
  EXPECT_EQ(p.Run("Flash002.ALF"), 5000000u);
  EXPECT_EQ(p.removed, std::vector<std::string>{"Flash001.ALF"});
}

TEST(LogArchive, AFailedDeleteIsPassedOver) {
  Pruning p;
  p.entries = {{"Flash001.ALF", 6000000, 1}, {"Flash002.ALF", 3000000, 2}, {"Flash003.ALF", 3000000, 3}};
  p.failing = {"Flash001.ALF"};
  // The failed Flash001 stays counted. Deleting Flash002 takes 12,000,000 down to 9,000,000, under
  // the limit, so Flash003 survives.
  EXPECT_EQ(p.Run(""), 9000000u);
  EXPECT_EQ(p.removed, std::vector<std::string>{"Flash002.ALF"});
}

TEST(LogArchive, EqualTimesKeepListingOrder) {
  Pruning p;
  p.entries = {{"Flash009.ALF", 6000000, 5}, {"Flash003.ALF", 6000000, 5}};
  p.Run("");
  // With equal times the entry listed first is deleted first.
  EXPECT_EQ(p.removed, std::vector<std::string>{"Flash009.ALF"});
}

}  // namespace
}  // namespace orvik::flash
