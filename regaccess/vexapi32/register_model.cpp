/*
 * Builds a device's register model and connects it to that device. The register set asks for its
 * bus at each access through a callback that takes the device's current busmaster, and asks a lock
 * query that reads the device's lock state. A loader, installed by a static object when the
 * library is loaded, reads a device's register-description file into a new model. RegistersOf is
 * how other code reaches the register set through a device.
 */
#include "register_model.h"

#include <fstream>

#include "busmaster_register_bus.h"
#include "device.h"

namespace vexapi {

RegisterModel::RegisterModel(CDevice& device)
    : bus_(std::make_unique<BusmasterRegisterBus>()),
      registers_([this, &device]() -> RegisterBus* { return bus_->For(device.GetCurrentBusmaster()); }) {
  registers_.SetLockQuery([&device] { return device.IsLocked(); });
}

RegisterModel::~RegisterModel() = default;

std::vector<RegisterValueEntry> RegisterModel::PersistentValues() const {
  std::vector<RegisterValueEntry> out;
  // Only the name, byte count and value of each entry are copied into the interface's entry type.
  for (const RegisterValue& v : registers_.PersistentValues()) out.push_back({v.name, v.byteCount, v.value});
  return out;
}

std::vector<RegisterValueEntry> RegisterModel::DefaultValues() const {
  std::vector<RegisterValueEntry> out;
  for (const RegisterValue& v : registers_.DefaultValues()) out.push_back({v.name, v.byteCount, v.value});
  return out;
}

void RegisterModel::SetCachedValue(const std::string& name, uint32_t value) {
  // An unknown name is ignored, and the unsigned value is stored as its signed 32-bit pattern.
  if (CRegister* r = registers_.FindRegister(name)) r->SetCachedValue(static_cast<int32_t>(value));
}

void RegisterModel::ClearBlockMarks() {
  registers_.ClearBlockMarks();
}

void RegisterModel::SyncPersistent(bool writeOnly) {
  registers_.SyncClassRT(writeOnly);
}

std::string RegisterModel::Version() const {
  return registers_.Version() ? *registers_.Version() : std::string();
}

DeviceRegisters* RegistersOf(const CDevice* device) {
  if (device == nullptr) return nullptr;
  // A device whose model is of another type yields null, just like a device with no model.
  auto* model = dynamic_cast<RegisterModel*>(device->Registers());
  return model != nullptr ? &model->Registers() : nullptr;
}

namespace {

std::unique_ptr<DeviceRegisterModel> LoadRegisterModel(const std::string& path, CDevice& device) {
  std::ifstream file(path, std::ios::binary);
  // The whole file is read in binary mode, so its bytes reach LoadText unchanged.
  if (!file) return nullptr;  // missing or unreadable: the device has no registers
  std::string contents((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  auto model = std::make_unique<RegisterModel>(device);
  model->Registers().LoadText(contents);
  return model;
}

// Installs the loader when the library is loaded.
const struct LoaderInstaller {
  // Runs during static initialisation of the library, before any device asks for a model.
  LoaderInstaller() { SetRegisterModelLoader(&LoadRegisterModel); }
} g_loaderInstaller;

}  // namespace
}  // namespace vexapi
