/*
 * Keeps the device database, a Windows INI profile file, by default devices.cfg in the program's
 * directory. The constructor makes sure the file exists. EnsureDefaults checks the required
 * entries and the device's section, and writes the defaults only when something is missing. Every
 * read goes through GetPrivateProfileStringA with a 512-byte buffer, so a missing key and an empty
 * value look the same.
 */
#include "device_database.h"
#include "flash_error_number.h"

#include <windows.h>

#include <cstdio>

#include "flash_util.h"
#include "logger.h"

namespace orvik::flash {

namespace {

constexpr DWORD kProfileBufferSize = 512;

// One INI value: the section name, the key and the text written when it is missing.
struct DefaultEntry {
  const char* section;
  const char* key;
  const char* value;
};

// Written when missing.  The keys of [SELA] are written only when the whole section is
// missing or empty.
constexpr DefaultEntry kDeviceEntries[] = {
    {"Devices", "SELA", "s\"SELA\", s\"I2CParallel\", s\"Standard\","},
    {"Communication", "SELA", "i41,"},
};
constexpr DefaultEntry kSectionEntries[] = {
    {"SELA", "bitrate", "100"},
    {"SELA", "printerport", "1"},
    {"SELA", "interface", "0"},
    {"SELA", "interfaceGUID", "{9C6B80A1-61ED-11d2-A07C-0000F68A2A09}"},
};

}  // namespace

DeviceDatabase::DeviceDatabase() : DeviceDatabase(FlashUtil::ExeDirectory() + "\\devices.cfg") {}

DeviceDatabase::DeviceDatabase(std::string path) : path_(std::move(path)) {
  OpenOrCreate();
}

void DeviceDatabase::OpenOrCreate() const {
  // Opening for reading only probes whether the file exists.
  if (FILE* f = std::fopen(path_.c_str(), "r")) {
    std::fclose(f);
    return;
  }
  Logger::Log(kLogDetail, "The device database file %s cannot be opened", path_.c_str());
  // Create when missing, never truncate.
  HANDLE h = CreateFileA(path_.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                         nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  // A creation failure is only logged; the constructor still finishes and later reads find no
  // values.
  if (h == INVALID_HANDLE_VALUE) {
    Logger::Log(kLogError, "Unable to create the device database: %s", path_.c_str());
    Logger::Log(kLogError, "Unable to create device database: %s", path_.c_str());
    return;
  }
  CloseHandle(h);
}

std::string DeviceDatabase::ReadValue(const char* section, const char* key) const {
  char buffer[kProfileBufferSize] = {};
  // A value longer than the buffer comes back cut to 511 characters.
  GetPrivateProfileStringA(section, key, "", buffer, kProfileBufferSize, path_.c_str());
  return buffer;
}

bool DeviceDatabase::HasValue(const char* section, const char* key) const {
  return !ReadValue(section, key).empty();
}

bool DeviceDatabase::HasSection(const char* section) const {
  char buffer[kProfileBufferSize] = {};
  // Null key: the list of the section's keys.
  GetPrivateProfileStringA(section, nullptr, "", buffer, kProfileBufferSize, path_.c_str());
  return buffer[0] != '\0';
}

std::int32_t DeviceDatabase::CheckEntries() const {
  // The check stops at the first missing entry, so the log names only that one.
  for (const DefaultEntry& e : kDeviceEntries) {
    if (!HasValue(e.section, e.key)) {
      Logger::Log(kLogDetail, "Unable to read the entry: %s, %s", e.section, e.key);
      return flash_error::kDatabaseEntriesMissing;
    }
  }
  if (!HasSection(DeviceName())) {
    Logger::Log(kLogDetail, "Unable to read the section: %s", DeviceName());
    return flash_error::kDatabaseEntriesMissing;
  }
  return 0;
}

std::int32_t DeviceDatabase::WriteValue(const char* section, const char* key, const char* value) const {
  // Access denied gets its own code, so a caller can tell a read-only file from other write
  // errors.
  if (WritePrivateProfileStringA(section, key, value, path_.c_str())) return 0;
  if (GetLastError() == ERROR_ACCESS_DENIED) {
    Logger::Log(kLogError, "Access is denied for the file: %s", path_.c_str());
    return flash_error::kDatabaseAccessDenied;
  }
  Logger::Log(kLogError, "Error writing into the file: %s", path_.c_str());
  return flash_error::kDatabaseWriteFailed;
}

std::int32_t DeviceDatabase::WriteDefaults() const {
  std::int32_t result = 0;
  for (const DefaultEntry& e : kDeviceEntries) {
    if (HasValue(e.section, e.key)) continue;
    // A failed write does not stop the rest; the code of the last failing write is returned.
    if (std::int32_t rc = WriteValue(e.section, e.key, e.value)) result = rc;
  }
  if (!HasSection(DeviceName())) {
    for (const DefaultEntry& e : kSectionEntries) {
      if (std::int32_t rc = WriteValue(e.section, e.key, e.value)) result = rc;
    }
  }
  // Flush the profile cache of the file.
  WritePrivateProfileStringA(nullptr, nullptr, nullptr, path_.c_str());
  return result;
}

std::int32_t DeviceDatabase::EnsureDefaults() const {
  // A complete file is left untouched.
  if (CheckEntries() == 0) return 0;
  const std::int32_t rc = WriteDefaults();
  if (rc != 0) Logger::Log(kLogError, "Unable to create default device settings for device SELA");
  return rc;
}

}  // namespace orvik::flash
