/*
 * Reads and writes single keys of a profile file through the wide profile functions. Read tells a
 * missing key from an empty value by passing a sentinel default. Write flushes the profile cache
 * after each key and warns with a box when the write fails. EnsureDevicesConfig writes the default
 * entries only when devices.cfg is absent.
 */
#include "settings_file.h"

#include <algorithm>
#include <cwctype>
#include <vector>

#include "file_helpers.h"
#include "settings_values.h"
#include "text_convert.h"

namespace orvik::frontend {

namespace {

// Returned by the profile function when the key or file is absent, so a result equal to it means
// missing rather than empty.
constexpr wchar_t kMissing[] = L"\x01missing\x01";
constexpr size_t kValueBuffer = 255;

void ShowWriteProtected(HWND owner, const std::wstring& path) {
  std::wstring lower = path;
  std::transform(lower.begin(), lower.end(), lower.begin(), [](wchar_t c) { return std::towlower(c); });
  MessageBoxW(owner, (L"The file " + lower + L" is write protected").c_str(), L"ORVIK",
              MB_OK | MB_ICONWARNING);
}

}  // namespace

std::optional<std::string> ProfileFile::Read(const char* section, const char* key) const {
  // Values longer than the buffer come back cut short by the profile function.
  std::vector<wchar_t> buffer(kValueBuffer, L'\0');
  GetPrivateProfileStringW(Widen(section).c_str(), Widen(key).c_str(), kMissing, buffer.data(),
                           static_cast<DWORD>(buffer.size()), path_.c_str());
  const std::wstring value(buffer.data());
  if (value == kMissing) return std::nullopt;
  return Narrow(value);
}

bool ProfileFile::Write(const char* section, const char* key, const std::string& value) const {
  const BOOL written = WritePrivateProfileStringW(Widen(section).c_str(), Widen(key).c_str(),
                                                  Widen(value).c_str(), path_.c_str());
  // The all-null call flushes the cached profile to disk, so each key is on disk when Write
  // returns.
  WritePrivateProfileStringW(nullptr, nullptr, nullptr, path_.c_str());
  if (!written) ShowWriteProtected(owner_, path_);
  return written != FALSE;
}

void EnsureDevicesConfig(HWND owner) {
  ProfileFile database(owner);
  database.SetPath(ProgramFolderWithSlash() + L"devices.cfg");
  // An existing devices.cfg is left untouched, so its entries are never overwritten by the
  // defaults.
  if (FileExists(database.Path())) return;
  for (const DatabaseEntry& entry : DefaultDatabaseEntries())
    database.Write(entry.section, entry.key, entry.value);
}

}  // namespace orvik::frontend
