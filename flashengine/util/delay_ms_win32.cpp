// FlashUtil::DelayMs: the waits between bus steps, a busy wait on the performance counter
// so that short waits last as long as asked, not the granularity of a sleep.
#ifdef _WIN32
#include <windows.h>

#include "busy_wait.h"
#include "flash_util.h"

namespace orvik::flash {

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
