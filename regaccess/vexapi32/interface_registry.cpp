/*
 * Reads and writes subkeys of the interfaces key under HKEY_LOCAL_MACHINE with the ANSI registry
 * calls, returning found texts as OLE strings. FindInterfaceIndex and EnumInterfaceAt both
 * enumerate the same subkeys, so while the key is unchanged an index from one names the same
 * subkey in the other. RegisterInterfaceGuids writes the built-in table's rows through
 * WriteInterfaceKey.
 */
#include "interface_registry.h"

#include <cstring>

#include "interface_guids.h"
#include "ole_text.h"

namespace orvik::regaccess {

const char kInterfacesKey[] = "Software\\Dravina\\I2C Drivers";

BSTR ReadRegistryString(const std::string& keyPath, const char* value) {
  HKEY key;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, keyPath.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return nullptr;
  char text[260] = "";
  // One byte is held back so that a stored string lacking its terminator can still be terminated.
  DWORD size = sizeof text - 1;
  DWORD type = 0;
  LONG status = RegQueryValueExA(key, value, nullptr, &type, reinterpret_cast<BYTE*>(text), &size);
  RegCloseKey(key);
  if (status != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ)) return nullptr;
  // The returned size counts bytes including any terminator; the index is clamped so it stays
  // inside the buffer.
  text[size < sizeof text ? size : sizeof text - 1] = '\0';
  return OleText(text);
}

int FindInterfaceIndex(const char* guid) {
  if (guid == nullptr) return -1;
  HKEY key;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kInterfacesKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return -1;
  int found = -1;
  for (DWORD i = 0;; ++i) {
    char name[256];
    DWORD size = sizeof name;
    // The enumeration stops at the first failure, which covers both the end of the subkeys and a
    // name too long for the buffer.
    if (RegEnumKeyExA(key, i, name, &size, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    if (std::strcmp(name, guid) == 0) {
      found = static_cast<int>(i);
      break;
    }
  }
  RegCloseKey(key);
  return found;
}

BSTR EnumInterfaceAt(int index) {
  HKEY key;
  char name[256] = "";
  // A negative index or an unopenable key gives an empty string.
  if (index >= 0 && RegOpenKeyExA(HKEY_LOCAL_MACHINE, kInterfacesKey, 0, KEY_READ, &key) == ERROR_SUCCESS) {
    DWORD size = sizeof name;
    if (RegEnumKeyExA(key, static_cast<DWORD>(index), name, &size, nullptr, nullptr, nullptr, nullptr) !=
        ERROR_SUCCESS)
      name[0] = '\0';
    RegCloseKey(key);
  }
  return OleText(name);
}

int WriteInterfaceKey(const char* typeText, const char* guid) {
  std::string path = std::string(kInterfacesKey) + "\\" + guid;
  HKEY key;
  if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, path.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr) !=
      ERROR_SUCCESS)
    return 0;
  LONG status = RegSetValueExA(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(typeText),
                               static_cast<DWORD>(std::strlen(typeText) + 1));
  RegCloseKey(key);
  return status == ERROR_SUCCESS ? 1 : 0;
}

int RegisterInterfaceGuids() {
  const BuiltInInterface& hardwareless = kBuiltInInterfaces[0];
  const BuiltInInterface& single = kBuiltInInterfaces[1];
  const BuiltInInterface& multi = kBuiltInInterfaces[2];
  // && stops at the first failed write, so later rows are then not written; the order is
  // SingleMaster, MultiMaster, Hardwareless.
  return WriteInterfaceKey(single.typeText, single.guid) && WriteInterfaceKey(multi.typeText, multi.guid) &&
                 WriteInterfaceKey(hardwareless.typeText, hardwareless.guid)
             ? 1
             : 0;
}

}  // namespace orvik::regaccess
