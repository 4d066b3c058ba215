// Orvik.exe: the front end of the flash programming engine.
#include <windows.h>
#include <commctrl.h>
#include <objbase.h>

#include "main_window.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int show) {
  INITCOMMONCONTROLSEX controls{};
  controls.dwSize = sizeof controls;
  controls.dwICC =
      ICC_TAB_CLASSES | ICC_BAR_CLASSES | ICC_PROGRESS_CLASS | ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES;
  InitCommonControlsEx(&controls);
  // COM is set up as a single-threaded apartment before any window exists, because the file
  // helpers create automation objects on this thread.
  if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) return 1;
  int code = 1;
  {
    // The inner scope destroys the window before CoUninitialize.
    orvik::frontend::MainWindow window;
    if (window.Create(instance, show)) {
      MSG msg;
      while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        // Messages consumed as F9, as an accelerator or as dialog navigation are neither
        // translated nor dispatched.
        if (window.PreviewKey(msg)) continue;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
      }
      // WM_QUIT carries the code from PostQuitMessage: 0 after a normal close, 1 after a failed
      // start-up.
      code = static_cast<int>(msg.wParam);
    } else {
      MSG msg;  // let the window's destruction finish
      while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
    }
  }
  CoUninitialize();
  return code;
}
