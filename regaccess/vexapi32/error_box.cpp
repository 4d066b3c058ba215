/*
 * Shows the library's Win32 message boxes and checks the platform. ShowErrorBox reads and updates
 * the current instance's box switch; the file check and the plain box ignore that switch.
 */
#include "error_box.h"

#include <windows.h>

#include <cstdarg>
#include <cstdio>

#include "api_instance.h"

namespace orvik::regaccess {

void ShowErrorBox(const char* format, ...) {
  char message[256];
  va_list args;
  va_start(args, format);
  vsnprintf(message, sizeof message, format, args);
  va_end(args);

  ApiInstance* instance = CurrentInstance();
  // The message is formatted even when the box is suppressed. Without an instance the box is shown
  // and the answer is not stored.
  if (instance != nullptr && instance->ShowErrorBoxes() != 1) return;
  char text[256];
  snprintf(text, sizeof text, "%s\n\nDisplay this box the next time an\nError has been found ?\n", message);
  int answer = MessageBoxA(nullptr, text, nullptr, MB_YESNO);
  // The box is modal, so the instance is looked up again and the answer is stored only if the same
  // instance is still current.
  if (instance != nullptr && instance == CurrentInstance())
    instance->SetShowErrorBoxes(answer == IDYES ? 1 : 0);
}

int CheckFileWritable(const std::string& path) {
  // OPEN_ALWAYS creates a missing file, so a successful check can leave an empty file behind.
  HANDLE file = CreateFileA(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    char text[600];
    snprintf(text, sizeof text, "Error File: %s is write protected", path.c_str());
    MessageBoxA(nullptr, text, "VexApi", MB_OK);
    return 0;
  }
  CloseHandle(file);
  return 1;
}

int IsWindowsNT() {
  OSVERSIONINFOA info{};
  info.dwOSVersionInfoSize = sizeof info;
  // If the version query fails, the platform is taken as NT.
  if (!GetVersionExA(&info)) return 1;
  return info.dwPlatformId == VER_PLATFORM_WIN32_NT ? 1 : 0;
}

void ShowPlainBox(const char* text, const char* caption, unsigned flags) {
  MessageBoxA(nullptr, text, caption, MB_OK | flags);
}

}  // namespace orvik::regaccess
