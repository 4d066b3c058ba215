/*
 * Tests of how log and message texts are handled: detecting the "UI" tag, removing the first pair
 * of double underscores together with the text between them, appending log lines, and formatting
 * bit rates, elapsed times, filter extensions and unknown-error texts for display.
 */
#include "message_tags.h"

#include <gtest/gtest.h>

#include "display_texts.h"

namespace orvik::frontend {
namespace {

TEST(MessageTags, UserTextsCarryUi) {
  EXPECT_TRUE(HasUiTag("__MSG_UI__Ready."));
  EXPECT_TRUE(HasUiTag("__ERROR_UI__Verify Failed"));
  EXPECT_TRUE(HasUiTag("__UI__Unable to erase the Scaler device."));
  EXPECT_FALSE(HasUiTag("Ready."));
  // The tag check is case-sensitive, so a lower-case tag does not count.
  EXPECT_FALSE(HasUiTag("__ui__lower case"));
}

TEST(MessageTags, StripRemovesTheFirstPairOnly) {
  EXPECT_EQ(StripMessageTag("__MSG_UI__Ok"), "Ok");
  EXPECT_EQ(StripMessageTag("__ERROR_UI__Failed"), "Failed");
  EXPECT_EQ(StripMessageTag("__UI__Unable to erase the Scaler device."),
            "Unable to erase the Scaler device.");
  // A single "__" has no partner, so nothing is removed.
  EXPECT_EQ(StripMessageTag("only__one"), "only__one");
  EXPECT_EQ(StripMessageTag("no tag"), "no tag");
  // The pair is removed wherever it stands, together with the word between the two markers.
  EXPECT_EQ(StripMessageTag("left __word__ right"), "left  right");
  // The first pair encloses "b", so "a__b__c__d__e" becomes "ac__d__e"; later pairs are left in
  // place.
  EXPECT_EQ(StripMessageTag("a__b__c__d__e"), "ac__d__e");
}

TEST(MessageTags, LogLinesStartWithABlankAndEndWithCrLf) {
  std::string log = AppendLogLine("", "__MSG_UI__Ready.");
  log = AppendLogLine(log, "__ERROR_UI__Verify Failed");
  // Each line is stripped of its tag, given a leading blank and ended with CR LF.
  EXPECT_EQ(log, " Ready.\r\n Verify Failed\r\n");
}

TEST(DisplayTexts, BitRateIsWholeKilobits) {
  EXPECT_EQ(BitRateText(100000), "100 kbits/s ");
  // Bits per second are divided down to whole kilobits, so 99999 becomes 99, followed by a
  // trailing blank.
  EXPECT_EQ(BitRateText(99999), "99 kbits/s ");
  EXPECT_EQ(BitRateText(0), "0 kbits/s ");
}

TEST(DisplayTexts, ElapsedTimeInSecondsWithTwoDecimals) {
  EXPECT_EQ(ElapsedTimeText(250), "0.25 sec.");
  EXPECT_EQ(ElapsedTimeText(1000), "1 sec.");
  EXPECT_EQ(ElapsedTimeText(1234), "1.23 sec.");
  // The value is rounded to two decimals and trailing zeros are dropped: 1500 gives "1.5" and 1000
  // gives "1".
  EXPECT_EQ(ElapsedTimeText(1500), "1.5 sec.");
  EXPECT_EQ(ElapsedTimeText(0), "0 sec.");
}

TEST(DisplayTexts, DefaultExtensionOfAFilter) {
  EXPECT_EQ(DefaultExtension("Scaler Files (*.hex)|*.hex"), "*.hex");
  EXPECT_EQ(DefaultExtension("Archived log files (*.ALF)|*.ALF"), "*.ALF");
  // Without a bar, the "*." part is still found in the text.
  EXPECT_EQ(DefaultExtension("no bar at all *.abc"), "*.abc");
}

TEST(DisplayTexts, UnknownErrorNamesTheNumber) {
  EXPECT_EQ(UnknownErrorText(20002), "An unknown error has occurred! Error no: 20002");
}

}  // namespace
}  // namespace orvik::frontend
