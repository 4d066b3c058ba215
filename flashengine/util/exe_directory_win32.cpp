// FlashUtil::ExeDirectory: the host program's directory, where the engine finds
// "devices.cfg", "Misr.dll", "Erased.crc" and "Flash.log".
#ifdef _WIN32
#include <windows.h>

#include <vector>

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

}  // namespace orvik::flash
#endif
