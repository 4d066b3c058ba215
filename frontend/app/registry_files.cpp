/*
 * Wraps small system queries for the front end: registry reads that open a key with query access
 * and close it before returning, file and folder tests by attributes, the program folder, a search
 * for archived logs, version-resource texts and the platform kind. Each function stands alone and
 * keeps no state between calls.
 */
#include "registry_files.h"

#include <cstdio>
#include <vector>

namespace orvik::frontend {

std::optional<DWORD> ReadRegistryDword(HKEY root, const wchar_t* key, const wchar_t* value) {
  HKEY handle = nullptr;
  if (RegOpenKeyExW(root, key, 0, KEY_QUERY_VALUE, &handle) != ERROR_SUCCESS) return std::nullopt;
  DWORD type = 0, data = 0, size = sizeof data;
  const LONG status = RegQueryValueExW(handle, value, nullptr, &type, reinterpret_cast<BYTE*>(&data), &size);
  RegCloseKey(handle);
  // A value of another type, or of a size other than 4 bytes, gives nullopt, the same as a missing
  // one.
  if (status != ERROR_SUCCESS || type != REG_DWORD || size != sizeof data) return std::nullopt;
  return data;
}

std::optional<std::wstring> ReadRegistryText(HKEY root, const std::wstring& key, const wchar_t* value) {
  HKEY handle = nullptr;
  if (RegOpenKeyExW(root, key.c_str(), 0, KEY_QUERY_VALUE, &handle) != ERROR_SUCCESS) return std::nullopt;
  std::vector<wchar_t> buffer(1024, L'\0');
  // The buffer's last element is never written, so the text is always terminated.
  DWORD type = 0, size = static_cast<DWORD>((buffer.size() - 1) * sizeof(wchar_t));
  const LONG status =
      RegQueryValueExW(handle, value, nullptr, &type, reinterpret_cast<BYTE*>(buffer.data()), &size);
  RegCloseKey(handle);
  if (status != ERROR_SUCCESS) return std::nullopt;
  if (type != REG_SZ && type != REG_EXPAND_SZ) return std::wstring();
  return std::wstring(buffer.data());
}

bool FileExists(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  // A path that names a folder counts as no file.
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool FolderExists(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::wstring ProgramFolder() {
  wchar_t path[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring folder(path);
  // From "C:\App\x.exe" this leaves "C:\App"; from "C:\x.exe" it leaves "C:", which the next line
  // turns into "C:\".
  folder.erase(folder.find_last_of(L'\\'));
  if (folder.size() == 2 && folder[1] == L':') folder += L'\\';
  return folder;
}

std::wstring ProgramFolderWithSlash() {
  std::wstring folder = ProgramFolder();
  // A drive root already ends in a backslash and stays as it is.
  if (folder.empty() || folder.back() != L'\\') folder += L'\\';
  return folder;
}

bool HasArchivedLogs(const std::wstring& folder) {
  WIN32_FIND_DATAW found{};
  std::wstring pattern = folder;
  if (pattern.empty() || pattern.back() != L'\\') pattern += L'\\';
  HANDLE search = FindFirstFileW((pattern + L"*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return false;
  bool any = false;
  do {
    // Folders, the "." and ".." entries among them, are skipped.
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
    const std::wstring name = found.cFileName;
    const auto dot = name.find_last_of(L'.');
    const std::wstring extension = dot == std::wstring::npos ? std::wstring() : name.substr(dot + 1);
    // Matches "Flash01.ALF" but not "flash01.ALF" or "Flash01.alf"; a name without a dot has an
    // empty extension.
    if (name.compare(0, 5, L"Flash") == 0 && extension == L"ALF") any = true;
  } while (!any && FindNextFileW(search, &found));
  FindClose(search);
  return any;
}

std::wstring RetrieveFileInfoString(const std::wstring& file, const wchar_t* entry) {
  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSizeW(file.c_str(), &ignored);
  if (size == 0) return std::wstring();
  std::vector<BYTE> data(size);
  if (!GetFileVersionInfoW(file.c_str(), 0, size, data.data())) return std::wstring();
  WORD* translation = nullptr;
  UINT length = 0;
  if (!VerQueryValueW(data.data(), L"\\VarFileInfo\\Translation", reinterpret_cast<void**>(&translation),
                      &length) ||
      length < 2 * sizeof(WORD))
    return std::wstring();
  wchar_t block[128];
  // The pair becomes eight hex digits: 0x0001 and 0x0002 give "\StringFileInfo\00010002\" followed
  // by the entry name.
  std::swprintf(block, 128, L"\\StringFileInfo\\%04X%04X\\%ls", translation[0], translation[1], entry);
  wchar_t* text = nullptr;
  if (!VerQueryValueW(data.data(), block, reinterpret_cast<void**>(&text), &length) || !text)
    return std::wstring();
  return std::wstring(text);
}

int GetWindowsPlatform() {
  OSVERSIONINFOA version{};
  version.dwOSVersionInfoSize = sizeof version;
  if (!GetVersionExA(&version)) return 0;
  // Platform ids 0, 1 and 2 map to 1, 2 and 3; anything else gives 0.
  const int platform = static_cast<int>(version.dwPlatformId) + 1;
  return platform >= 1 && platform <= 3 ? platform : 0;
}

}  // namespace orvik::frontend
