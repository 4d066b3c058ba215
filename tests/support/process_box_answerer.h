#pragma once
// Answers the message boxes of another process (a program under test that a test drives
// from outside, such as a window program): waits for a dialog of class "#32770" owned by
// that process, reads its title and text (static control 0xFFFF) and presses a button.
// Boxes of the calling thread are answered by MessageBoxAnswerer instead.
#include <windows.h>

#include <optional>
#include <string>

#include "message_box_answerer.h"

namespace orvik::test {

class ProcessBoxAnswerer {
 public:
  explicit ProcessBoxAnswerer(DWORD processId) : processId_(processId) {}
  // Waits up to timeoutMs for a box of the process and presses `button` (IDOK, IDYES,
  // ...); nullopt when no box came. The box's `button` field tells what was pressed.
  std::optional<SeenBox> Answer(int button, DWORD timeoutMs = 20000);
  // A visible dialog of the process with this title, or null.
  HWND FindDialog(const std::wstring& title) const;
  // Waits up to timeoutMs for any visible dialog of the process.
  HWND WaitForDialog(DWORD timeoutMs) const;

 private:
  DWORD processId_;
};

// The UTF-8 text of a window (WM_GETTEXT works across processes).
std::string WindowText(HWND window);

}  // namespace orvik::test
