// FlashUtil, its Windows members: the host program's directory, where the engine finds
// "devices.cfg", "Misr.dll", "Erased.crc" and "Flash.log"; and the waits between bus steps,
// a busy wait on the performance counter so that short waits last as long as asked, not
// the granularity of a sleep.
#ifdef _WIN32
#include <windows.h>

#include <vector>

#include "busy_wait.h"
#include "flash_util.h"

namespace orvik::flash {

std::string FlashUtil::ExeDirectory() {
  // A path longer than MAX_PATH is read whole, never cut (a cut path names another folder).
  std::vector<char> path(MAX_PATH + 1);
  for (;;) {
    const DWORD length = GetModuleFileNameA(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return std::string();
    if (length < path.size() - 1) return DirectoryOfPath(std::string(path.data(), length));
    if (path.size() >= 32768) return std::string();
    path.resize(path.size() * 2);
  }
}

std::int32_t FlashUtil::DelayMs(std::int32_t ms) {
  LARGE_INTEGER start;
  LARGE_INTEGER frequency;
  if (!QueryPerformanceCounter(&start) || !QueryPerformanceFrequency(&frequency) || frequency.QuadPart <= 0) {
    Sleep(ms > 0 ? static_cast<DWORD>(ms) : 0);  // never INFINITE for a negative request
    return 0;
  }
  return BusyWaitMs(ms, start.QuadPart, frequency.QuadPart, [] {
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return static_cast<std::int64_t>(now.QuadPart);
  });
}

}  // namespace orvik::flash
#endif
