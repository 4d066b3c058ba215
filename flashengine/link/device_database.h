#pragma once
// The device database "devices.cfg" in the host program's directory as the engine sees
// it: its path, the device "SELA", and the default entries the engine needs for it.

#include <cstdint>
#include <string>

namespace orvik::flash {

class DeviceDatabase {
 public:
  // The path is <host program directory>\devices.cfg.  Opens the file for reading and
  // creates it (empty) when it cannot be opened; failures go to the log.
  DeviceDatabase();
  explicit DeviceDatabase(std::string path);  // a given path (tests)
  virtual ~DeviceDatabase() = default;

  const std::string& Path() const { return path_; }
  const char* DeviceName() const { return "SELA"; }

  // 0 when [Devices] SELA, [Communication] SELA and a non-empty section [SELA] are all
  // present; else 32 after logging the first missing item.
  std::int32_t CheckEntries() const;
  // Writes each missing default entry (present entries are never overwritten): 0, or the
  // code of the last failed write (71 access denied, 33 other).
  std::int32_t WriteDefaults() const;
  // CheckEntries, then WriteDefaults when something is missing.
  std::int32_t EnsureDefaults() const;

  // A value of the database, "" when missing (profile read with a 512-character buffer).
  std::string ReadValue(const char* section, const char* key) const;

 private:
  void OpenOrCreate() const;
  bool HasValue(const char* section, const char* key) const;
  bool HasSection(const char* section) const;
  std::int32_t WriteValue(const char* section, const char* key, const char* value) const;

  std::string path_;
};

}  // namespace orvik::flash
