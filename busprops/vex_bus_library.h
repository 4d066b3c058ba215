#pragma once
// The eight functions of the register access library that the dialog calls.  The dialog
// never initialises the library: it relies on the instance that the engine object of the
// same process holds.  `BoundVexBusLibrary` looks each function up by name in
// "vexapi32.dll" at its first call; a function that cannot be found fails as the library
// itself would (0, empty text, an error result).

#include <windows.h>

#include <string>

#include "vexapi32.h"

namespace orvik::busprops {

class VexBusLibrary {
 public:
  virtual ~VexBusLibrary() = default;
  // 0 for a name the library does not know.
  virtual VexDeviceHandle GetDeviceHandle(const std::string& name) = 0;
  // The raw calls; records as the library takes them (`interfaceGuid` an 8-bit text or
  // null; after a get an OLE string that the caller frees).  Non-zero when taken.
  virtual int GetDeviceParameters(VexDeviceHandle device, DeviceParameters* record) = 0;
  virtual int SetDeviceParameters(VexDeviceHandle device, DeviceParameters* record) = 0;
  virtual int GetMessageBoxOnErrors(VexDeviceHandle device) = 0;
  virtual void MessageBoxOnErrors(VexDeviceHandle device, int on) = 0;
  // The installed interface after `previous` (the first one for null); empty after the last.
  virtual std::string NextInterface(const std::string* previous) = 0;
  // The type text of an installed interface.
  virtual std::string InterfaceTypeText(const std::string& guid) = 0;
  // 0 with `value` set, or the library's error result.
  virtual int DriverMetric(const std::string& deviceName, int metric, int* value) = 0;
};

class BoundVexBusLibrary final : public VexBusLibrary {
 public:
  VexDeviceHandle GetDeviceHandle(const std::string& name) override;
  int GetDeviceParameters(VexDeviceHandle device, DeviceParameters* record) override;
  int SetDeviceParameters(VexDeviceHandle device, DeviceParameters* record) override;
  int GetMessageBoxOnErrors(VexDeviceHandle device) override;
  void MessageBoxOnErrors(VexDeviceHandle device, int on) override;
  std::string NextInterface(const std::string* previous) override;
  std::string InterfaceTypeText(const std::string& guid) override;
  int DriverMetric(const std::string& deviceName, int metric, int* value) override;
};

// The library of the process (one per process, bound lazily).
VexBusLibrary& ProcessVexBusLibrary();

}  // namespace orvik::busprops
