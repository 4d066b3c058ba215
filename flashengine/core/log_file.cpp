/*
 * Writes the engine's log to "Flash.log" in a directory fixed at construction, one time-stamped
 * line per call, and rotates it into numbered ".ALF" archives. Start archives an existing log and
 * prunes the archives. ArchiveIfLarge does the same once the log grows past the threshold.
 * Failures to open or write the log go to WriteLogErrorReport instead. DefaultLogSink gives one
 * shared LogFile in the executable's directory.
 */
#include "log_file.h"

#include <windows.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <vector>

#include "flash_util.h"
#include "log_archive.h"
#include "logger.h"

namespace orvik::flash {

namespace {

// A partial write counts as a failure, like an API error.
bool WriteAll(HANDLE file, const std::string& text) {
  DWORD written = 0;
  const BOOL ok = WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
  return ok && written == text.size();
}

struct DirectoryListing {
  std::vector<std::string> names;
  std::vector<LogArchiveEntry> entries;
};

DirectoryListing ListArchives(const std::string& directory) {
  DirectoryListing listing;
  WIN32_FIND_DATAA data;
  // The pattern lists every *.ALF file; LogArchiveNumber later picks out the log's own.
  HANDLE find = FindFirstFileA((directory + "\\*.ALF").c_str(), &data);
  if (find == INVALID_HANDLE_VALUE) return listing;
  do {
    // Folders whose names match *.ALF are skipped.
    if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
    LogArchiveEntry entry;
    entry.name = data.cFileName;  // the long name only
    entry.size = (static_cast<uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    entry.lastWrite = (static_cast<uint64_t>(data.ftLastWriteTime.dwHighDateTime) << 32) |
                      data.ftLastWriteTime.dwLowDateTime;
    listing.names.push_back(entry.name);
    listing.entries.push_back(entry);
  } while (FindNextFileA(find, &data));
  FindClose(find);
  return listing;
}

}  // namespace

void WriteLogErrorReport(const std::string& text) {
  // The path is relative, so the file lands in the current working directory. Mode "w" replaces
  // any earlier report, so only the latest stays.
  FILE* file = std::fopen(kErrorFileName, "w");
  if (file == nullptr) return;
  const std::string report = text.substr(0, Logger::kMaxMessageLength);
  std::fwrite(report.data(), 1, report.size(), file);
  std::fclose(file);
}

LogFile::LogFile(std::string directory) : directory_(std::move(directory)) {}

void LogFile::Write(const std::string& text) {
  const std::string path = LogPath();
  // OPEN_ALWAYS creates the log when it is missing. The file is opened and closed for each line,
  // and FILE_SHARE_READ lets others read it meanwhile.
  HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    WriteLogErrorReport(
        Logger::Format("Create error 0x%8.8lX on log file : %s ", GetLastError(), path.c_str()));
    return;
  }
  // Moving to the end makes each line an append.
  SetFilePointer(file, 0, nullptr, FILE_END);
  SYSTEMTIME now;
  GetLocalTime(&now);
  const std::string stamp = Logger::Format("%04u/%02u/%02u %02u:%02u:%02u ", now.wYear, now.wMonth, now.wDay,
                                           now.wHour, now.wMinute, now.wSecond);
  // The stamp and the text are written and reported separately; a failed part does not stop the
  // line ending.
  for (const std::string* part : {&stamp, &text}) {
    if (!WriteAll(file, *part)) {
      WriteLogErrorReport(Logger::Format("Error: could not log message: \"%s\" in logfile\n", part->c_str()));
    }
  }
  if (!WriteAll(file, "\r\n")) WriteLogErrorReport("Error: could not log message: \"\r\n\" in logfile\n");
  SetEndOfFile(file);
  CloseHandle(file);
}

bool LogFile::DebugLoggingAllowed() {
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kDebugLoggingKey, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
    return false;
  BYTE data[32] = {};
  DWORD size = sizeof data;
  const LONG status = RegQueryValueExA(key, kDebugLoggingValue, nullptr, nullptr, data, &size);
  RegCloseKey(key);
  // A value longer than 32 bytes makes the query fail and so gives false. Only the value's first
  // byte is compared, whatever its registry type.
  return status == ERROR_SUCCESS && size >= 1 && data[0] == 1;
}

std::string LogFile::Archive() {
  // The number is one above the largest archive listed, so earlier archives keep their names.
  const std::string name = NextLogArchiveName(ListArchives(directory_).names);
  const std::string path = directory_ + "\\" + name;
  if (!MoveFileA(LogPath().c_str(), path.c_str())) {
    WriteLogErrorReport(
        Logger::Format("Archive error 0x%8.8lX on log file : %s ", GetLastError(), path.c_str()));
    return std::string();
  }
  return name;
}

void LogFile::Prune(const std::string& keep) {
  PruneLogArchives(ListArchives(directory_).entries, keep, [this](const std::string& name) {
    return DeleteFileA((directory_ + "\\" + name).c_str()) != 0;
  });
}

void LogFile::Start() {
  std::string made;
  // A log left from an earlier run is archived first. Pruning runs even when no archive was made,
  // with an empty `keep`.
  if (GetFileAttributesA(LogPath().c_str()) != INVALID_FILE_ATTRIBUTES) made = Archive();
  Prune(made);
}

bool LogFile::ArchiveIfLarge() {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExA(LogPath().c_str(), GetFileExInfoStandard, &data)) return false;
  const uint64_t size = (static_cast<uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
  // A log of exactly 102400 bytes is not archived yet.
  if (size <= kLogArchiveThreshold) return false;
  const std::string made = Archive();
  if (made.empty()) return false;
  Prune(made);
  return true;
}

LogSink* DefaultLogSink() {
  // Built on the first call and shared by every later call.
  static LogFile file(FlashUtil::ExeDirectory());
  return &file;
}

}  // namespace orvik::flash
