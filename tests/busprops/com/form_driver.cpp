#include "form_driver.h"

#include "screen_picture.h"

#include <thread>

namespace orvik::test {

namespace {

constexpr const char* kFormClass = "VexBusPropertiesI2CParm";
constexpr int kWaitSteps = 2000;  // 5 ms each
// Waiting for the form to appear is generous (60 s): a driver that gave up would leave the
// modal form open with nobody to close it, and the test would hang instead of failing.
constexpr DWORD kFormWaitMs = 60000;

std::string WindowText(HWND window) {
  char text[512] = {};
  SendMessageA(window, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text));
  return text;
}

BOOL CALLBACK NoteUnpainted(HWND control, LPARAM unpainted) {
  if (GetUpdateRect(control, nullptr, FALSE)) *reinterpret_cast<bool*>(unpainted) = true;
  return TRUE;
}

bool NeedsPaint(HWND form) {
  bool unpainted = GetUpdateRect(form, nullptr, FALSE) != FALSE;
  EnumChildWindows(form, &NoteUnpainted, reinterpret_cast<LPARAM>(&unpainted));
  return unpainted;
}

}  // namespace

std::string FormDriver::Caption() const {
  return WindowText(form_);
}
std::string FormDriver::Text(int id) const {
  return WindowText(Control(id));
}
bool FormDriver::Visible(int id) const {
  return (GetWindowLongPtrA(Control(id), GWL_STYLE) & WS_VISIBLE) != 0;
}
bool FormDriver::Enabled(int id) const {
  return IsWindowEnabled(Control(id)) != FALSE;
}
bool FormDriver::Checked(int id) const {
  return SendMessageA(Control(id), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

std::vector<std::string> FormDriver::Items(int id) const {
  std::vector<std::string> items;
  const LRESULT count = SendMessageA(Control(id), CB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i) {
    // The wide message: Wine hands an 8-bit item text only to a caller in the form's own
    // process whole.
    wchar_t wide[256] = {};
    SendMessageW(Control(id), CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(wide));
    char text[512] = {};
    WideCharToMultiByte(CP_ACP, 0, wide, -1, text, sizeof text, nullptr, nullptr);
    items.push_back(text);
  }
  return items;
}
int FormDriver::Selected(int id) const {
  return static_cast<int>(SendMessageA(Control(id), CB_GETCURSEL, 0, 0));
}
LRESULT FormDriver::ItemData(int id, int index) const {
  return SendMessageA(Control(id), CB_GETITEMDATA, index, 0);
}

void FormDriver::Type(int id, const std::string& text) {
  HWND box = Control(id);
  SendMessageA(box, EM_SETSEL, 0, -1);
  SendMessageA(box, WM_CHAR, VK_BACK, 0);
  for (char c : text) SendMessageA(box, WM_CHAR, static_cast<unsigned char>(c), 0);
}

void FormDriver::Choose(int id, int index) {
  SendMessageA(Control(id), CB_SETCURSEL, index, 0);
  SendMessageA(form_, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(Control(id)));
}

void FormDriver::Click(int id) {
  SendMessageA(Control(id), BM_CLICK, 0, 0);
}

void FormDriver::PressKey(int id, WPARAM key) {
  PostMessageA(Control(id), WM_KEYDOWN, key, 1);
  PostMessageA(Control(id), WM_KEYUP, key, 0xC0000001);
}

void FormDriver::CloseBox() {
  PostMessageA(form_, WM_SYSCOMMAND, SC_CLOSE, 0);
}

HWND WaitForForm(DWORD processId, DWORD timeoutMs) {
  const DWORD start = GetTickCount();
  for (;;) {
    for (HWND w = FindWindowExA(nullptr, nullptr, kFormClass, nullptr); w;
         w = FindWindowExA(nullptr, w, kFormClass, nullptr)) {
      DWORD process = 0;
      GetWindowThreadProcessId(w, &process);
      if (process == processId && IsWindowVisible(w)) return w;
    }
    if (GetTickCount() - start >= timeoutMs) return nullptr;
    Sleep(5);
  }
}

bool RunWithForm(const std::function<void()>& show, const std::function<void(FormDriver&)>& user) {
  bool appeared = false;
  std::thread driver([&] {
    HWND form = WaitForForm(GetCurrentProcessId(), kFormWaitMs);
    if (!form) return;
    appeared = true;
    FormDriver driver(form);
    user(driver);
  });
  show();
  driver.join();
  return appeared;
}

bool SaveFormPicture(HWND form, const std::string& path) {
  // The form's thread paints when its queue is empty: wait until no part of the form or of
  // a control is left to paint.
  for (int i = 0; i < kWaitSteps && NeedsPaint(form); ++i) Sleep(5);
  return SaveScreenPicture(form, path);
}

}  // namespace orvik::test
