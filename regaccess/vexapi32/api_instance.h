#pragma once
// ApiInstance: the one reference-counted library instance of the process.  It names the
// device database, holds the devices (by name, in the order they were made) and hands
// out their handles, and carries the switch of the library's own error boxes.
#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "handle_table.h"

namespace orvik::regaccess {

class CDevice;

class ApiInstance {
 public:
  ApiInstance(int showErrorBoxes, const std::string& directory, const std::string& file);
  ~ApiInstance();
  ApiInstance(const ApiInstance&) = delete;
  ApiInstance& operator=(const ApiInstance&) = delete;

  const std::string& DatabaseDirectory() const { return directory_; }  // ends with '\'
  const std::string& DatabaseFile() const { return file_; }

  HWND ParentWindow() const { return parentWindow_; }
  void SetParentWindow(HWND window) { parentWindow_ = window; }
  int ShowErrorBoxes() const { return showErrorBoxes_; }
  void SetShowErrorBoxes(int on) { showErrorBoxes_ = on; }

  uint16_t References() const { return references_; }
  void AddReference() { ++references_; }
  // Drops one reference; true when it was the last one.
  bool Release() { return --references_ == 0; }

  // The device of that name, or null.
  CDevice* FindDevice(const std::string& name) const;
  // Takes the device into the list; returns its handle.
  uint32_t AddDevice(std::unique_ptr<CDevice> device);
  // The live device of a handle, or null (stale, forged or 0).
  CDevice* DeviceOf(uint32_t handle) const { return handles_.Find(handle); }
  // The handle of a device of this instance.
  uint32_t HandleOf(const CDevice* device) const;
  // Devices in list order.
  std::vector<CDevice*> Devices() const;
  // Replaces every device by a freshly built one; all earlier handles become invalid.
  void RebuildDevices();

 private:
  struct Entry {
    std::unique_ptr<CDevice> device;
    uint32_t handle;
  };
  HWND parentWindow_ = nullptr;
  std::vector<Entry> devices_;
  HandleTable<CDevice> handles_;
  std::string directory_;
  std::string file_;
  int showErrorBoxes_;
  uint16_t references_ = 1;
};

// The instance of the process, or null while the library is not initialised.
ApiInstance* CurrentInstance();
void SetCurrentInstance(ApiInstance* instance);

}  // namespace orvik::regaccess
