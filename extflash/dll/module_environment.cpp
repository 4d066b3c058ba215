/*
 * Gives the library what it needs from its surroundings: the host executable's directory, the ISP
 * key read from devices.cfg there, and loader images stored as resources of type "HEX". ThisModule
 * finds this DLL's handle from an address inside it, so resources come from the library and not
 * from the executable.
 */
#include "module_environment.h"

#include <windows.h>

namespace orvik::extflash {
namespace {

constexpr const char* kDatabaseFileName = "devices.cfg";
constexpr const char* kLoaderResourceType = "HEX";

HMODULE ThisModule() {
  HMODULE module = nullptr;
  // FROM_ADDRESS with this function's own address yields the DLL's handle, and UNCHANGED_REFCOUNT
  // means there is no reference to release.
  GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCSTR>(&ThisModule), &module);
  return module;
}

}  // namespace

std::string HostDirectory() {
  char path[MAX_PATH + 1] = {};
  // A null module gives the executable's path; the buffer is one byte longer and zeroed, so it
  // stays terminated even when the path is cut.
  GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string directory = path;
  const std::string::size_type slash = directory.find_last_of('\\');
  // With no backslash, the whole text is kept.
  if (slash != std::string::npos) directory.resize(slash);
  return directory;
}

bool ReadIspKeySetting(const std::string& hostDirectory, IspKey& key) {
  const std::string file = hostDirectory + "\\" + kDatabaseFileName;
  char text[256] = {};
  // A missing section or key yields empty text, and ParseIspKey alone decides whether that is
  // accepted.
  GetPrivateProfileStringA(kIspSettingsSection, kScalerIspKeyName, "", text, sizeof text, file.c_str());
  return ParseIspKey(text, key);
}

bool ModuleLoaderResources::Text(const char* name, std::string& text) {
  const HMODULE module = ThisModule();
  HRSRC resource = FindResourceA(module, name, kLoaderResourceType);
  if (resource == nullptr) return false;
  HGLOBAL loaded = LoadResource(module, resource);
  const void* data = loaded != nullptr ? LockResource(loaded) : nullptr;
  if (data == nullptr) return false;
  // The length comes from SizeofResource, not from a terminator; locked resource memory needs no
  // release.
  text.assign(static_cast<const char*>(data), SizeofResource(module, resource));
  return true;
}

}  // namespace orvik::extflash
