/*
 * Thin wrappers over the platform's private-profile calls, working with 8-bit texts and explicit
 * buffer sizes.
 */
#include "profile.h"

#include <windows.h>

namespace orvik::regaccess {

std::string ReadProfileText(const std::string& file, const char* section, const char* key,
                            const char* fallback, size_t capacity) {
  // The buffer has one spare byte and is zero-filled, and only capacity is offered to the call, so
  // the text always ends inside the buffer.
  std::vector<char> buffer(capacity + 1, '\0');
  DWORD n = GetPrivateProfileStringA(section, key, fallback, buffer.data(), static_cast<DWORD>(capacity),
                                     file.c_str());
  return std::string(buffer.data(), n);
}

bool WriteProfileText(const std::string& file, const char* section, const char* key, const char* value) {
  return WritePrivateProfileStringA(section, key, value, file.c_str()) != 0;
}

std::vector<std::string> ProfileKeys(const std::string& file, const char* section) {
  std::vector<char> buffer(4096);
  DWORD n = 0;
  for (;;) {
    n = GetPrivateProfileStringA(section, nullptr, "", buffer.data(), static_cast<DWORD>(buffer.size()),
                                 file.c_str());
    // For example, a 4096-byte buffer that comes back with 4094 characters counts as cut off, so
    // the buffer grows to 8192 and the query runs again.
    if (n + 2 < buffer.size()) break;  // the list fitted (a cut list returns size - 2)
    buffer.resize(buffer.size() * 2);
  }
  std::vector<std::string> keys;
  // The key list is null-separated: each key is followed by one 0, so i jumps over the key and its
  // terminator, and empty names are skipped.
  for (DWORD i = 0; i < n;) {
    std::string key(&buffer[i]);
    i += static_cast<DWORD>(key.size()) + 1;
    if (!key.empty()) keys.push_back(key);
  }
  return keys;
}

}  // namespace orvik::regaccess
