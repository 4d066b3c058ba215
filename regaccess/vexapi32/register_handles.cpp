/*
 * Issues register handles and resolves them back to a live device and register. entries_ maps
 * handle to entry, and byRegister_ maps the (device handle, register) pair to its handle, so the
 * same register of the same device handle always gets the same handle back. Stale entries are
 * dropped lazily in Find, and in bulk whenever the table reaches a multiple of 4096 entries before
 * a new handle is issued.
 */
#include "register_handles.h"

#include "api_instance.h"

namespace orvik::regaccess {

RegisterHandles& RegisterHandles::Instance() {
  static RegisterHandles handles;
  return handles;
}

uint32_t RegisterHandles::HandleOf(uint32_t deviceHandle, CRegister* reg) {
  if (reg == nullptr || deviceHandle == 0) return 0;
  auto key = std::make_pair(deviceHandle, reg);
  auto it = byRegister_.find(key);
  if (it != byRegister_.end()) return it->second;
  // For example, the bulk sweep runs when the table holds exactly 4096 or 8192 entries and a new
  // handle is about to be issued.
  if (entries_.size() >= 4096 && entries_.size() % 4096 == 0) DropStale();
  // The first handle issued is 0x00A10001; if the counter wraps to 0 it restarts at 0x00A10000, so
  // 0 is never issued.
  uint32_t handle = ++next_;
  if (handle == 0) handle = next_ = 0x00A10000;
  entries_[handle] = {deviceHandle, reg};
  byRegister_[key] = handle;
  return handle;
}

RegisterRef RegisterHandles::Find(uint32_t handle) {
  auto it = entries_.find(handle);
  if (it == entries_.end()) return {};
  ApiInstance* instance = CurrentInstance();
  CDevice* device = instance != nullptr ? instance->DeviceOf(it->second.deviceHandle) : nullptr;
  // The entry is removed from both maps, so a later HandleOf for the same pair issues a new
  // handle.
  if (device == nullptr) {
    // The device was rebuilt or released: the register is gone with it.
    byRegister_.erase(std::make_pair(it->second.deviceHandle, it->second.reg));
    entries_.erase(it);
    return {};
  }
  RegisterRef ref;
  ref.device = device;
  ref.reg = it->second.reg;
  return ref;
}

void RegisterHandles::DropStale() {
  ApiInstance* instance = CurrentInstance();
  for (auto it = entries_.begin(); it != entries_.end();) {
    // With no current instance, every entry counts as stale and is removed.
    if (instance == nullptr || instance->DeviceOf(it->second.deviceHandle) == nullptr) {
      byRegister_.erase(std::make_pair(it->second.deviceHandle, it->second.reg));
      it = entries_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace orvik::regaccess
