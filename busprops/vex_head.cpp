/*
 * Reads integer and text values from the devices.cfg profile in the same folder as the module that
 * holds this code, using the 8-bit profile API. DevicesCfgPath builds the path once per thread
 * from the module's own file name. Both readers pass that path to GetPrivateProfileStringA on
 * every call, so there is no handle or cache to open or close.
 */
#include "vex_head.h"

#include <windows.h>

#include "rules/interface_list_rules.h"
#include "rules/profile_rules.h"

namespace orvik::busprops {

namespace {

constexpr const char* kDatabaseFile = "devices.cfg";
constexpr size_t kIntBuffer = 255;

std::string ComponentPath() {
  HMODULE module = nullptr;
  // Asks for the module that contains DevicesCfgPath's code rather than the process's main
  // executable, so the folder is that of this component. The reference count is left unchanged, so
  // nothing has to be freed.
  GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCSTR>(&DevicesCfgPath), &module);
  std::string path(MAX_PATH, '\0');
  for (;;) {
    const DWORD n = GetModuleFileNameA(module, &path[0], static_cast<DWORD>(path.size()));
    // GetModuleFileNameA returns the full buffer size when the name is cut short, so a count below
    // the size means the whole name fit. Otherwise the buffer doubles (260, then 520, and so on)
    // and the call repeats.
    if (n < path.size()) {
      path.resize(n);
      return path;
    }
    path.resize(path.size() * 2);
  }
}

}  // namespace

const std::string& DevicesCfgPath() {
  thread_local const std::string path = AppPathWithSlash(ComponentPath()) + kDatabaseFile;
  return path;
}

std::int16_t ReadIniInt(const std::string& section, const std::string& key) {
  char buffer[kIntBuffer] = {};
  // The count returned excludes the terminator, so the string takes exactly the copied bytes. A
  // value longer than 254 characters arrives cut short.
  const DWORD length = GetPrivateProfileStringA(section.c_str(), key.c_str(), "NotFound", buffer,
                                                static_cast<DWORD>(kIntBuffer), DevicesCfgPath().c_str());
  return ProfileIntValue(std::string(buffer, length));
}

std::string ReadIniString(const std::string& section, const char* key) {
  // The lambda reports the count that GetPrivateProfileStringA copied. With a null key that count
  // covers the zero-separated key names.
  return ReadGrowingText([&](char* buffer, size_t size) -> size_t {
    return GetPrivateProfileStringA(section.c_str(), key, "", buffer, static_cast<DWORD>(size),
                                    DevicesCfgPath().c_str());
  });
}

}  // namespace orvik::busprops
