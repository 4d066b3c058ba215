#pragma once
// The dialog I2CParm ("Properties"): edits the bus settings of one or more devices of the
// register access library.  One instance per thread (ThreadI2CParm), shared by every
// component object of the thread; its window is made from the control table each time it
// is shown and unloaded when it closes, while the instance and its fields remain.

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "bus_record.h"
#include "vex_bus_library.h"

namespace orvik::busprops {

// Display modes (`enuDisplayMode`).
constexpr std::int16_t kFullDisplay = 0;       // Tamrisk
constexpr std::int16_t kCompactDisplay = 1;    // Welvard: the bottom row of frames cut off
constexpr std::int16_t kNoAddressDisplay = 2;  // Ondrel: the slave-address box hidden

// Port kinds of driver metric 0.
constexpr int kSerialPortKind = 1;
constexpr int kNoPortKind = 2;

class I2CParm {
 public:
  explicit I2CParm(VexBusLibrary& library) : library_(library) {}
  I2CParm(const I2CParm&) = delete;
  I2CParm& operator=(const I2CParm&) = delete;

  // The form's public members.
  void SetDisplayMode(std::int16_t mode) { displayMode_ = mode; }
  void SetSlaveAddressingMode(bool eightBit);
  void AddDeviceName(const std::string& name);
  void SetRate(std::int32_t rate) { rate_ = rate; }
  std::int32_t Rate() const { return rate_; }

  // Loads the window, applies a caption and a frame caption that are not empty, and shows
  // it modally over the thread's active window (over a hidden one when the thread has
  // none); returns when the window has closed.
  void ShowModal(const std::string& caption, const std::string& slaveCaption);

  // The window while it is shown (null otherwise).
  HWND Window() const { return window_; }
  size_t DeviceCount() const { return devices_.size(); }

 private:
  struct DeviceEntry {
    std::string name;
    VexDeviceHandle handle = 0;
  };

  static INT_PTR CALLBACK DialogProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  INT_PTR Handle(UINT message, WPARAM wparam, LPARAM lparam);
  void Command(int id, int notification);

  void CreateControls();
  void Load();
  void FillInterfaceList();
  void ShowSettings(int device);
  void InterfaceSelected();
  bool ApplySettings(int device);
  void DeviceChanged();
  void OkClicked();
  void Close(bool emptyInterfaceGuids);

  HWND Control(int id) const { return GetDlgItem(window_, id); }
  std::string ControlText(int id) const;
  void SelectDevice(int device);
  int SelectedPortOption() const;
  void CaptionPortOptions(const char* const captions[3]);

  VexBusLibrary& library_;
  std::vector<DeviceEntry> devices_;  // entries 1..n at indices 0..n-1
  std::int32_t rate_ = 0;
  int currentDevice_ = 0;
  bool suppressDeviceClick_ = false;
  bool interfacesByGuid_ = false;
  std::vector<std::string> interfaceGuids_;
  int addressFactor_ = 1;
  std::int16_t displayMode_ = kFullDisplay;

  std::string caption_;
  std::string slaveCaption_;
  HWND window_ = nullptr;
  HFONT font_ = nullptr;
};

// At unload of the component: the form's window class goes with the module.
void UnregisterI2CParmClass(HINSTANCE module);

// The dialog instance of the calling thread, made on first use over the process's
// register access library.
I2CParm& ThreadI2CParm();

}  // namespace orvik::busprops
