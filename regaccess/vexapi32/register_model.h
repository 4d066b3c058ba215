#pragma once
// RegisterModel: a device's register model (DeviceRegisters of the portable register
// library) as the device sees it, wired to the device's current busmaster and lock state.
// Built for every device from its register-description file (the loader is installed when
// the library is loaded).
#include <memory>
#include <string>

#include "device_register_model.h"
#include "device_registers.h"

namespace vexapi {

class BusmasterRegisterBus;

class RegisterModel : public DeviceRegisterModel {
 public:
  explicit RegisterModel(CDevice& device);
  ~RegisterModel() override;

  std::vector<RegisterValueEntry> PersistentValues() const override;
  std::vector<RegisterValueEntry> DefaultValues() const override;
  void SetCachedValue(const std::string& name, uint32_t value) override;
  void ClearBlockMarks() override;
  void SyncPersistent(bool writeOnly) override;
  std::string Version() const override;

  DeviceRegisters& Registers() { return registers_; }
  const DeviceRegisters& Registers() const { return registers_; }

 private:
  std::unique_ptr<BusmasterRegisterBus> bus_;
  DeviceRegisters registers_;
};

// The register model of a device, or null (no register file).
DeviceRegisters* RegistersOf(const CDevice* device);

}  // namespace vexapi
