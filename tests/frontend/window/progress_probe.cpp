// Loaded into a running Orvik.exe by the scaler page test: watches the program's progress
// bar and appends each new position that the program gives it to "progress.log" beside the
// program, one decimal number per line. Stays loaded for the rest of the process.
#include <windows.h>
#include <commctrl.h>

#include <cstdio>
#include <string>

#include "control_ids.h"

namespace {

WNDPROC g_original = nullptr;
LRESULT g_lastPosition = -1;
std::string g_logPath;

LRESULT CALLBACK WatchProgress(HWND window, UINT msg, WPARAM wparam, LPARAM lparam) {
  if (msg == PBM_SETPOS && static_cast<LRESULT>(wparam) != g_lastPosition) {
    g_lastPosition = static_cast<LRESULT>(wparam);
    if (FILE* log = std::fopen(g_logPath.c_str(), "a")) {
      std::fprintf(log, "%d\n", static_cast<int>(wparam));
      std::fclose(log);
    }
  }
  return CallWindowProcW(g_original, window, msg, wparam, lparam);
}

BOOL CALLBACK FindMain(HWND window, LPARAM found) {
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  wchar_t className[32] = {};
  GetClassNameW(window, className, 32);
  if (owner != GetCurrentProcessId() || lstrcmpW(className, orvik::frontend::kMainWindowClass) != 0)
    return TRUE;
  *reinterpret_cast<HWND*>(found) = window;
  return FALSE;
}

BOOL CALLBACK FindProgressBar(HWND window, LPARAM found) {
  if (GetDlgCtrlID(window) != orvik::frontend::kProgressBar) return TRUE;
  *reinterpret_cast<HWND*>(found) = window;
  return FALSE;
}

void Watch() {
  char path[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, path, MAX_PATH);
  g_logPath = path;
  g_logPath = g_logPath.substr(0, g_logPath.find_last_of('\\') + 1) + "progress.log";
  HWND main = nullptr, bar = nullptr;
  EnumWindows(FindMain, reinterpret_cast<LPARAM>(&main));
  if (main) EnumChildWindows(main, FindProgressBar, reinterpret_cast<LPARAM>(&bar));
  if (bar)
    g_original = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(bar, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&WatchProgress)));
}

}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) Watch();
  return TRUE;
}
