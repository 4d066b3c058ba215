/*
 * On the NT platform, and when not already the child, writes Wine's AppDefaults Version entry
 * "win98" for this executable's file name. It then marks the environment and runs the program
 * again with the same command line, waiting for it and returning its exit code. It returns -1 in
 * the child or on a non-NT platform, 2 when the key cannot be made and 3 when the process cannot
 * start.
 */
#include "windows98_process.h"

#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace orvik::test {

int RerunAsWindows98() {
  OSVERSIONINFOA info{};
  info.dwOSVersionInfoSize = sizeof info;
  GetVersionExA(&info);
  if (info.dwPlatformId != VER_PLATFORM_WIN32_NT || std::getenv("ORVIK_WIN98_CHILD") != nullptr) return -1;
  char exe[MAX_PATH];
  GetModuleFileNameA(nullptr, exe, MAX_PATH);
  const char* name = std::strrchr(exe, '\\') != nullptr ? std::strrchr(exe, '\\') + 1 : exe;
  std::string key = std::string("Software\\Wine\\AppDefaults\\") + name;
  HKEY h;
  if (RegCreateKeyExA(HKEY_CURRENT_USER, key.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &h, nullptr) != 0)
    return 2;
  // 6 bytes takes in the terminating NUL of "win98".
  RegSetValueExA(h, "Version", 0, REG_SZ, reinterpret_cast<const BYTE*>("win98"), 6);
  RegCloseKey(h);
  // Set in this process before CreateProcess, so the child inherits it and returns -1 at the check
  // above.
  SetEnvironmentVariableA("ORVIK_WIN98_CHILD", "1");
  STARTUPINFOA si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  if (!CreateProcessA(exe, GetCommandLineA(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi))
    return 3;
  WaitForSingleObject(pi.hProcess, INFINITE);
  // Starts at 1, so a failed GetExitCodeProcess reports failure.
  DWORD code = 1;
  GetExitCodeProcess(pi.hProcess, &code);
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  return static_cast<int>(code);
}

}  // namespace orvik::test
