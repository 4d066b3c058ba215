#pragma once
// Answers the message boxes that the calling thread shows, so tests of code that shows
// boxes run unattended (under Xvfb a modal box waits forever) and can assert the texts.
//
//   orvik::test::MessageBoxAnswerer boxes;      // hooks this thread (WH_CBT)
//   boxes.Script(IDNO);                         // the next box gets IDNO
//   CodeThatShowsABox();
//   ASSERT_EQ(boxes.Seen().size(), 1u);
//   EXPECT_EQ(boxes.Seen()[0].text, "Invalid device handle...");
//
// Scripted answers are used in order; a box that finds the script empty is answered with
// its default button and recorded with `scripted == false`.  Only boxes of the thread that
// made the answerer are seen (the hook is thread-local); one answerer per thread at a time.
// Any dialog of class "#32770" counts as a box: its text is the static control 0xFFFF.
#include <windows.h>

#include <deque>
#include <string>
#include <vector>

namespace orvik::test {

struct SeenBox {
  std::string caption;  // window title
  std::string text;     // message text (control 0xFFFF)
  int button;           // id of the button pressed (IDOK, IDYES, IDNO, ...)
  bool scripted;        // false: the script was empty, the default button was pressed
  HWND owner;           // the box's owner window (null for a box owned by no window)
};

class MessageBoxAnswerer {
 public:
  MessageBoxAnswerer();
  ~MessageBoxAnswerer();
  MessageBoxAnswerer(const MessageBoxAnswerer&) = delete;
  MessageBoxAnswerer& operator=(const MessageBoxAnswerer&) = delete;

  // Appends answers (button ids) for the next boxes, in order.
  void Script(int button);
  void Script(std::initializer_list<int> buttons);
  // Boxes seen so far, oldest first.
  const std::vector<SeenBox>& Seen() const { return seen_; }
  // Texts of the boxes seen so far.
  std::vector<std::string> Texts() const;
  // Forgets the boxes seen and the answers not used.
  void Clear();
  // Number of scripted answers not used yet.
  size_t Pending() const { return script_.size(); }

 private:
  static LRESULT CALLBACK HookProc(int code, WPARAM wparam, LPARAM lparam);
  static void CALLBACK AnswerTimer(HWND box, UINT msg, UINT_PTR id, DWORD time);
  void Answer(HWND box);

  HHOOK hook_ = nullptr;
  std::deque<int> script_;
  std::vector<SeenBox> seen_;
};

}  // namespace orvik::test
