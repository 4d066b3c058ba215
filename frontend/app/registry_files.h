#pragma once
// Registry reads and file helpers of the front end.
#include <windows.h>

#include <optional>
#include <string>

namespace orvik::frontend {

// A DWORD value read with query access only; nullopt when the key or value is missing
// or the value is not a DWORD.
std::optional<DWORD> ReadRegistryDword(HKEY root, const wchar_t* key, const wchar_t* value);
// A string value (REG_SZ, cut at its first NUL); nullopt when it cannot be read.
std::optional<std::wstring> ReadRegistryText(HKEY root, const std::wstring& key, const wchar_t* value);

bool FileExists(const std::wstring& path);
bool FolderExists(const std::wstring& path);
// The program folder without a trailing backslash (a drive root keeps its own).
std::wstring ProgramFolder();
// The program folder with exactly one trailing backslash.
std::wstring ProgramFolderWithSlash();

// True when the folder holds a file named "Flash" + ... with the extension "ALF"
// (both compared case-sensitively).
bool HasArchivedLogs(const std::wstring& folder);

// A text of a file's version resource ("FileVersion", ...), in the block of its first
// translation; empty when anything is missing.
std::wstring RetrieveFileInfoString(const std::wstring& file, const wchar_t* entry);

// 1 Win32s, 2 Windows 9x, 3 Windows NT, 0 when unknown.
int GetWindowsPlatform();

}  // namespace orvik::frontend
