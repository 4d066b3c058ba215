/*
 * Finds and answers the dialogs of another process. The code enumerates top-level windows and
 * keeps visible "#32770" dialogs of the given process id, optionally with an exact title.
 * WaitForDialog polls this search every 20 ms until its timeout. Answer reads the box's title and
 * text, posts a click, then waits again for the box to close.
 */
#include "process_box_answerer.h"

namespace orvik::test {

namespace {

// Criteria and result passed to FindBox through the LPARAM; a null title matches any title.
struct Search {
  DWORD processId;
  const std::wstring* title;
  HWND found;
};

BOOL CALLBACK FindBox(HWND window, LPARAM lparam) {
  auto* search = reinterpret_cast<Search*>(lparam);
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  // Returning TRUE goes on to the next window; returning FALSE at the first match ends the
  // enumeration.
  if (owner != search->processId || !IsWindowVisible(window)) return TRUE;
  wchar_t className[16] = {};
  GetClassNameW(window, className, 16);
  if (lstrcmpW(className, L"#32770") != 0) return TRUE;
  if (search->title) {
    wchar_t title[256] = {};
    GetWindowTextW(window, title, 256);
    // Titles are read up to 255 characters and compared exactly.
    if (*search->title != title) return TRUE;
  }
  search->found = window;
  return FALSE;
}

}  // namespace

std::string WindowText(HWND window) {
  const int length = static_cast<int>(SendMessageW(window, WM_GETTEXTLENGTH, 0, 0));
  // The reported length excludes the terminator, so one more character is allocated.
  std::wstring wide(static_cast<size_t>(length) + 1, L'\0');
  SendMessageW(window, WM_GETTEXT, wide.size(), reinterpret_cast<LPARAM>(&wide[0]));
  // Trims to the text actually copied, in case it was shorter than reported.
  wide.resize(wcslen(wide.c_str()));
  if (wide.empty()) return std::string();
  // The first call returns the UTF-8 size and the second converts into a string of that size.
  const int n = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0,
                                    nullptr, nullptr);
  std::string text(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), &text[0], n, nullptr, nullptr);
  return text;
}

HWND ProcessBoxAnswerer::FindDialog(const std::wstring& title) const {
  Search search{processId_, &title, nullptr};
  EnumWindows(FindBox, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

HWND ProcessBoxAnswerer::WaitForDialog(DWORD timeoutMs) const {
  const DWORD start = GetTickCount();
  for (;;) {
    Search search{processId_, nullptr, nullptr};
    EnumWindows(FindBox, reinterpret_cast<LPARAM>(&search));
    if (search.found) return search.found;
    // Unsigned subtraction keeps the elapsed time right across a tick count wrap.
    if (GetTickCount() - start > timeoutMs) return nullptr;
    Sleep(20);
  }
}

std::optional<SeenBox> ProcessBoxAnswerer::Answer(int button, DWORD timeoutMs) {
  HWND box = WaitForDialog(timeoutMs);
  if (!box) return std::nullopt;
  // The record is built before the click, while the box and its text still exist.
  SeenBox seen{WindowText(box), WindowText(GetDlgItem(box, 0xFFFF)), button, true, GetWindow(box, GW_OWNER)};
  PostMessageW(box, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED),
               reinterpret_cast<LPARAM>(GetDlgItem(box, button)));
  const DWORD start = GetTickCount();
  while (IsWindow(box) && GetTickCount() - start < timeoutMs) Sleep(10);
  return seen;
}

}  // namespace orvik::test
