/*
 * Drives real MessageBoxA calls on the test thread against an answerer. The tests check scripted
 * and default answers, the recorded texts, captions and owners, and the one-answerer-per-thread
 * rule.
 */
#include "message_box_answerer.h"

#include <gtest/gtest.h>

namespace {

using orvik::test::MessageBoxAnswerer;

TEST(MessageBoxAnswerer, PressesTheScriptedButtonAndRecordsTheTexts) {
  MessageBoxAnswerer boxes;
  boxes.Script({IDNO, IDYES});
  // The script is used in order: the first box gets IDNO and the second IDYES.
  EXPECT_EQ(MessageBoxA(nullptr, "first\nline two", "Caption", MB_YESNO), IDNO);
  // A system-modal box with a null caption is still found and answered.
  EXPECT_EQ(MessageBoxA(nullptr, "second", nullptr, MB_YESNO | MB_ICONEXCLAMATION | MB_SYSTEMMODAL), IDYES);
  ASSERT_EQ(boxes.Seen().size(), 2u);
  EXPECT_EQ(boxes.Seen()[0].text, "first\nline two");
  EXPECT_EQ(boxes.Seen()[0].caption, "Caption");
  EXPECT_EQ(boxes.Seen()[0].button, IDNO);
  EXPECT_TRUE(boxes.Seen()[1].scripted);
  EXPECT_EQ(boxes.Pending(), 0u);
}

TEST(MessageBoxAnswerer, AnswersAnUnscriptedBoxWithItsDefaultButton) {
  MessageBoxAnswerer boxes;
  EXPECT_EQ(MessageBoxA(nullptr, "ok box", "", MB_OK), IDOK);
  // MB_DEFBUTTON2 makes No the default, so the unscripted answer is IDNO.
  EXPECT_EQ(MessageBoxA(nullptr, "no is default", "", MB_YESNO | MB_DEFBUTTON2), IDNO);
  ASSERT_EQ(boxes.Seen().size(), 2u);
  EXPECT_FALSE(boxes.Seen()[0].scripted);
  EXPECT_EQ(boxes.Texts(), (std::vector<std::string>{"ok box", "no is default"}));
}

TEST(MessageBoxAnswerer, RecordsTheOwner) {
  MessageBoxAnswerer boxes;
  HWND owner =
      CreateWindowA("STATIC", "owner", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(owner, nullptr);
  MessageBoxA(owner, "owned", "", MB_OK);
  MessageBoxA(nullptr, "free", "", MB_OK);
  DestroyWindow(owner);
  ASSERT_EQ(boxes.Seen().size(), 2u);
  EXPECT_EQ(boxes.Seen()[0].owner, owner);
  // A box shown with a null owner records a null owner.
  EXPECT_EQ(boxes.Seen()[1].owner, nullptr);
}

TEST(MessageBoxAnswerer, OnlyOnePerThread) {
  MessageBoxAnswerer boxes;
  // A second answerer on the same thread throws while the first one is alive.
  EXPECT_THROW(MessageBoxAnswerer second, std::logic_error);
}

}  // namespace
