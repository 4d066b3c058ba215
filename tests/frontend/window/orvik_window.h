#pragma once
// Drives the real Orvik.exe from a test program in the same Wine prefix, as a user would:
// finds the window and its controls by id, clicks, types, chooses menu commands, presses
// keys, and reads back texts, visibility, enabled state, list selections and the status bar.
#include <windows.h>

#include <string>
#include <vector>

#include "process_box_answerer.h"
#include "text_lines.h"

namespace orvik::test {

class OrvikWindow {
 public:
  OrvikWindow() = default;
  ~OrvikWindow();
  OrvikWindow(const OrvikWindow&) = delete;
  OrvikWindow& operator=(const OrvikWindow&) = delete;

  // Starts folder\Orvik.exe with the folder as its current directory; true once its main
  // window is shown, false when the process ended or showed a box first (a start-up
  // failure: answer it with Boxes()).
  bool Start(const std::string& folder, DWORD timeoutMs = 60000);
  // Chooses File / Exit and waits for the process to end; its exit code.
  DWORD Exit(DWORD timeoutMs = 60000);
  // Waits for the process to end; its exit code, or STILL_ACTIVE after the time-out.
  DWORD WaitForExit(DWORD timeoutMs);

  HWND Main() const { return main_; }
  // The folder the program was started from (its own folder).
  const std::string& Folder() const { return folder_; }
  DWORD ProcessId() const { return process_.dwProcessId; }
  ProcessBoxAnswerer Boxes() const { return ProcessBoxAnswerer(process_.dwProcessId); }

  HWND Control(int id) const;
  std::string Text(int id) const;
  bool Visible(int id) const;  // the control's own visibility (WS_VISIBLE)
  bool Enabled(int id) const;
  bool Checked(int id) const;
  int ListIndex(int id) const;
  std::string ListText(int id, int index) const;
  int ListCount(int id) const;
  // A panel of the status bar (read through a buffer in the program's memory).
  std::string StatusPanel(int panel) const;
  // The picture a lamp panel of the status bar shows (its owner-drawn item data: 0 grey,
  // 1 green, 2 red, 3 yellow).
  int Lamp(int panel) const;
  HWND Focus() const;

  // Menu command (WM_COMMAND with the menu id), handled before this returns.
  void Menu(int id);
  // The same, posted: for commands that show a modal box, answered afterwards.
  void PostMenu(int id);
  void Click(int id);
  // The same, posted: for buttons whose command shows a modal dialog.
  void PostClick(int id);
  // Answers the open-file dialog of the program by typing the path into its file-name
  // field and pressing Open; false when no dialog came.
  bool AnswerOpenDialog(const std::string& path, DWORD timeoutMs = 20000);
  // Selects a list entry as a user does (the list tells its parent of the change).
  void SelectListIndex(int id, int index);
  // Key characters delivered to a control (WM_CHAR).
  void Char(int id, wchar_t key);
  // Selects the whole text of an edit control and types the text over it.
  void Type(int id, const std::string& text);
  // The field loses the focus (its parent is told, as when the user moves on).
  void LeaveField(int id);
  // Clicks a tab of the tab control with the mouse (the window is told of the switch).
  void ClickTab(int index);
  // Posts a key press to the main window (it reaches the program's message loop).
  void PostKeyDown(UINT key);
  // Presses Tab in the control with the focus (the window's own key handling moves on); the
  // id of the control that has the focus afterwards, 0 for none.
  int PressTab();
  // Moves the mouse pointer onto the control and waits for the program's tool tip; its text,
  // empty when none showed.
  std::string HoverTip(int id, DWORD timeoutMs = 5000);
  // Waits until the program has handled everything sent and posted so far.
  void Sync() const;
  // Loads a library into the running program (LoadLibrary on a thread of its own there);
  // true once the load call has returned, whatever the library's entry point answered.
  bool LoadIntoProgram(const std::string& path) const;

 private:
  PROCESS_INFORMATION process_{};
  HWND main_ = nullptr;
  std::string folder_;
};

}  // namespace orvik::test
