/*
 * Answers modal message boxes of the calling thread from a script. A thread-local CBT hook watches
 * each activation of a "#32770" dialog and puts a 10 ms timer on that window. When the timer fires
 * inside the box's own modal loop, Answer records the caption, the text, the owner and the chosen
 * button, then posts a click on it. The thread-local pointer links the static callbacks to the
 * single instance; the constructor sets it and the destructor clears it.
 */
#include "message_box_answerer.h"

#include <stdexcept>

namespace orvik::test {
namespace {

// The answerer of this thread (the hook procedure has no context argument).
thread_local MessageBoxAnswerer* t_answerer = nullptr;

constexpr int kMessageTextId = 0xFFFF;  // static control holding a message box's text
// The timer is keyed by this id on the box window, so AnswerTimer can kill exactly that timer.
constexpr UINT_PTR kAnswerTimerId = 0x4F52;

std::string WindowText(HWND window) {
  // Texts longer than 4095 characters are cut.
  char text[4096] = "";
  GetWindowTextA(window, text, sizeof text);
  return text;
}

bool IsDialog(HWND window) {
  char cls[64] = "";
  GetClassNameA(window, cls, sizeof cls);
  return lstrcmpA(cls, "#32770") == 0;
}

// The button drawn as default; else the first present of the usual ids.
int DefaultButton(HWND box) {
  // Masking with 0x0F keeps only the button type, so a default push button matches whatever other
  // style bits it has; hidden buttons are skipped.
  for (HWND child = GetWindow(box, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
    char cls[16] = "";
    GetClassNameA(child, cls, sizeof cls);
    LONG style = GetWindowLongA(child, GWL_STYLE);
    if (lstrcmpiA(cls, "Button") == 0 && (style & 0x0F) == BS_DEFPUSHBUTTON && IsWindowVisible(child))
      return GetDlgCtrlID(child);
  }
  // Fallback when no visible default button is found: the first of these ids that the box has, and
  // IDOK if it has none of them.
  for (int id : {IDOK, IDYES, IDRETRY, IDABORT, IDCANCEL, IDNO})
    if (GetDlgItem(box, id) != nullptr) return id;
  return IDOK;
}

}  // namespace

MessageBoxAnswerer::MessageBoxAnswerer() {
  // The check comes before the hook is installed, so a throwing constructor leaves no hook behind.
  if (t_answerer != nullptr) throw std::logic_error("one MessageBoxAnswerer per thread");
  // A null module with the current thread id hooks only this thread.
  hook_ = SetWindowsHookExA(WH_CBT, HookProc, nullptr, GetCurrentThreadId());
  if (hook_ == nullptr) throw std::runtime_error("SetWindowsHookEx(WH_CBT) failed");
  t_answerer = this;
}

MessageBoxAnswerer::~MessageBoxAnswerer() {
  UnhookWindowsHookEx(hook_);
  t_answerer = nullptr;
}

void MessageBoxAnswerer::Script(int button) {
  script_.push_back(button);
}

void MessageBoxAnswerer::Script(std::initializer_list<int> buttons) {
  for (int b : buttons) script_.push_back(b);
}

std::vector<std::string> MessageBoxAnswerer::Texts() const {
  std::vector<std::string> texts;
  for (const SeenBox& box : seen_) texts.push_back(box.text);
  return texts;
}

void MessageBoxAnswerer::Clear() {
  script_.clear();
  seen_.clear();
}

// The box is activated before its text and buttons are final; answer from a timer that
// fires inside the box's own message loop.
LRESULT CALLBACK MessageBoxAnswerer::HookProc(int code, WPARAM wparam, LPARAM lparam) {
  // For HCBT_ACTIVATE, wparam is the window being activated.
  if (code == HCBT_ACTIVATE && t_answerer != nullptr) {
    HWND window = reinterpret_cast<HWND>(wparam);
    if (IsDialog(window)) SetTimer(window, kAnswerTimerId, 10, AnswerTimer);
  }
  // Every code is passed on, so other hooks and the activation itself go ahead.
  return CallNextHookEx(nullptr, code, wparam, lparam);
}

void CALLBACK MessageBoxAnswerer::AnswerTimer(HWND box, UINT, UINT_PTR id, DWORD) {
  // The timer is killed first, so each box is answered once.
  KillTimer(box, id);
  // The answerer may already be gone when a pending timer fires.
  if (t_answerer != nullptr) t_answerer->Answer(box);
}

void MessageBoxAnswerer::Answer(HWND box) {
  SeenBox seen;
  seen.caption = WindowText(box);
  HWND text = GetDlgItem(box, kMessageTextId);
  seen.text = text != nullptr ? WindowText(text) : std::string();
  seen.owner = GetWindow(box, GW_OWNER);
  // Script answers are taken from the front, in the order they were added.
  seen.scripted = !script_.empty();
  if (seen.scripted) {
    seen.button = script_.front();
    script_.pop_front();
  } else {
    seen.button = DefaultButton(box);
  }
  seen_.push_back(seen);
  // Posting queues the click for the box's loop after the timer callback returns; lparam is the
  // button's window, as a real click sends.
  PostMessageA(box, WM_COMMAND, MAKEWPARAM(seen.button, BN_CLICKED),
               reinterpret_cast<LPARAM>(GetDlgItem(box, seen.button)));
}

}  // namespace orvik::test
