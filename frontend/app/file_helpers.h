#pragma once
// Files and folders of the front end: whether a file or folder exists and folder listings
// (through the system's scripting file-system object, "Scripting.FileSystemObject", created
// per call and released at its end), path parts, the program folder, the version texts of a
// file and the Windows platform family.
#include <windows.h>

#include <string>

namespace orvik::frontend {

bool FileExists(const std::wstring& path);
bool FolderExists(const std::wstring& path);
// The extension without its dot, case kept; empty when there is none.
std::wstring GetFileExtension(const std::wstring& path);
// The text behind the last backslash (the whole path when it holds none); empty for an
// empty path and for a path that ends in a backslash.
std::wstring GetFileNameOnly(const std::wstring& path);
// The full paths (folder + "\" + name) of the folder's files in the order the system lists
// them, joined by CR LF; empty for an empty folder path. A folder that cannot be listed
// (one that does not exist) throws the file-system object's error as ComFailure.
std::wstring ListFolderFiles(const std::wstring& folder);

// The program folder without a trailing backslash (a drive root keeps its own).
std::wstring ProgramFolder();
// The program folder with exactly one trailing backslash.
std::wstring ProgramFolderWithSlash();

// True when the folder holds a file whose name begins with "Flash" and whose extension is
// "ALF" (both compared case-sensitively); False too when the folder cannot be listed.
bool HasArchivedLogs(const std::wstring& folder);

// A text of a file's version resource ("FileVersion", ...), in the block of its first
// translation; empty when anything is missing.
std::wstring RetrieveFileInfoString(const std::wstring& file, const wchar_t* entry);

// 1 Win32s, 2 Windows 9x, 3 Windows NT, 0 when unknown.
int GetWindowsPlatform();

}  // namespace orvik::frontend
