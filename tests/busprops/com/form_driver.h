#pragma once
// Drives the dialog I2CParm as a user would while the test thread sits in the modal
// `Show`: a second thread waits for the window, reads its controls and types, chooses,
// clicks and presses keys through window messages. The messages work across processes
// too: a test drives the form that a running program shows (WaitForForm).
//
//   RunWithForm([&] { app->Show(); },
//               [](FormDriver& form) { form.Type(kBitrateBox, "12"); form.Click(IDOK); });

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "i2c_parm_layout.h"

namespace orvik::test {

class FormDriver {
 public:
  explicit FormDriver(HWND form) : form_(form) {}
  HWND Form() const { return form_; }
  HWND Control(int id) const { return GetDlgItem(form_, id); }

  std::string Caption() const;
  std::string Text(int id) const;
  bool Visible(int id) const;
  bool Enabled(int id) const;
  bool Checked(int id) const;
  // A drop-down list: its items, the selected index (-1: none) and an item's data.
  std::vector<std::string> Items(int id) const;
  int Selected(int id) const;
  LRESULT ItemData(int id, int index) const;

  // Replaces the text of a text box by typing `text` after selecting all of it; every
  // character goes through the box's key filter.
  void Type(int id, const std::string& text);
  // Chooses an item of a drop-down list (the list notifies the form as on a user's choice).
  void Choose(int id, int index);
  void Click(int id);
  // Presses a key while control `id` has the focus.
  void PressKey(int id, WPARAM key);
  // The window's close box.
  void CloseBox();

 private:
  HWND form_;
};

// The shown form of a process (this one or a program driven from outside), waiting up to
// timeoutMs for it to appear; null when it did not.
HWND WaitForForm(DWORD processId, DWORD timeoutMs);

// Runs `show` on the calling thread and `user` on a second thread as soon as the form is
// shown; false when the form did not appear within a few seconds (then `user` did not run).
bool RunWithForm(const std::function<void()>& show, const std::function<void(FormDriver&)>& user);

// Copies the screen area of the form into a 24-bit BMP file.
bool SaveFormPicture(HWND form, const std::string& path);

}  // namespace orvik::test
