/*
 * Keeps the process's current library instance in a file-level pointer, and pairs each owned
 * device with the handle the handle table issued for it. Lookups by name or by device scan the
 * device vector in insertion order; DeviceOf goes through the handle table.
 */
#include "api_instance.h"

#include "device.h"

namespace orvik::regaccess {
namespace {
ApiInstance* g_instance = nullptr;
}

ApiInstance* CurrentInstance() {
  return g_instance;
}
void SetCurrentInstance(ApiInstance* instance) {
  g_instance = instance;
}

ApiInstance::ApiInstance(int showErrorBoxes, const std::string& directory, const std::string& file)
    : directory_(directory), file_(file), showErrorBoxes_(showErrorBoxes) {}

// Handles go first, so nothing can reach a device while it is being destroyed.
ApiInstance::~ApiInstance() {
  handles_.Clear();
  devices_.clear();
}

CDevice* ApiInstance::FindDevice(const std::string& name) const {
  for (const Entry& e : devices_)
    if (e.device->GetName() == name) return e.device.get();
  return nullptr;
}

uint32_t ApiInstance::AddDevice(std::unique_ptr<CDevice> device) {
  uint32_t handle = handles_.Add(device.get());
  devices_.push_back(Entry{std::move(device), handle});
  return handle;
}

uint32_t ApiInstance::HandleOf(const CDevice* device) const {
  for (const Entry& e : devices_)
    if (e.device.get() == device) return e.handle;
  // 0 when the device is not in this instance's list.
  return 0;
}

std::vector<CDevice*> ApiInstance::Devices() const {
  std::vector<CDevice*> list;
  for (const Entry& e : devices_) list.push_back(e.device.get());
  return list;
}

void ApiInstance::RebuildDevices() {
  for (Entry& e : devices_) {
    // The replacement is built from the old device before its handle is removed; the assignment
    // then frees the old device, and the new one gets a fresh handle.
    std::unique_ptr<CDevice> fresh = e.device->Rebuild();
    handles_.Remove(e.handle);
    e.device = std::move(fresh);
    e.handle = handles_.Add(e.device.get());
  }
}

}  // namespace orvik::regaccess
