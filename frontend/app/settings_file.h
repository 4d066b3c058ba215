#pragma once
// The settings file "Orvik.cfg" and the device database "devices.cfg" beside the program,
// read and written with the profile functions. A write that fails shows its box and the
// next write is still tried.
#include <windows.h>

#include <optional>
#include <string>

namespace orvik::frontend {

class ProfileFile {
 public:
  explicit ProfileFile(HWND owner) : owner_(owner) {}
  void SetPath(const std::wstring& path) { path_ = path; }
  const std::wstring& Path() const { return path_; }

  // The text of a key, nullopt when the key (or the file) is missing.
  std::optional<std::string> Read(const char* section, const char* key) const;
  // Writes one key and flushes the file; false (after the box) when it failed.
  bool Write(const char* section, const char* key, const std::string& value) const;

 private:
  HWND owner_;
  std::wstring path_;
};

// Creates devices.cfg beside the program with the two devices' entries when it is missing.
void EnsureDevicesConfig(HWND owner);

}  // namespace orvik::frontend
