#pragma once
// What a device needs of its register model (built from its register-description file):
// the persistent registers' values, the default values, and the block marks.
// The register model implements this; a device whose register file is missing or
// unreadable has no model and therefore no persistent registers.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vexapi {

class CDevice;

struct RegisterValueEntry {
  std::string name;
  uint32_t byteCount;  // cache bytes the register spans (1..5)
  uint32_t value;
};

class DeviceRegisterModel {
 public:
  virtual ~DeviceRegisterModel() = default;
  // Registers of class RT with a name, in the order of the register list, with their
  // cached values (no bus access).
  virtual std::vector<RegisterValueEntry> PersistentValues() const = 0;
  // Registers with RT, HDF and write access, with their default values, in list order.
  virtual std::vector<RegisterValueEntry> DefaultValues() const = 0;
  // Sets the cached value of the persistent register `name` (no bus access).
  virtual void SetCachedValue(const std::string& name, uint32_t value) = 0;
  // Clears the marks of every memory block: the cache holds the values, nothing pending.
  virtual void ClearBlockMarks() = 0;
  // Synchronises every register of class RT (unlock: writeOnly false; write-all: true).
  virtual void SyncPersistent(bool writeOnly) = 0;
  // The register file's [DeviceInfo] Version, or empty.
  virtual std::string Version() const = 0;
};

// Builds the register model of a device from its register-description file; returns null
// when the file is missing or unreadable.
using RegisterModelLoader = std::unique_ptr<DeviceRegisterModel> (*)(const std::string& path,
                                                                     CDevice& device);
// Installed by the register model's part of the library at load time; without one,
// devices have no registers.
void SetRegisterModelLoader(RegisterModelLoader loader);
RegisterModelLoader GetRegisterModelLoader();

}  // namespace vexapi
