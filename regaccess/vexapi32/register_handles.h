#pragma once
// Register handles: opaque 32-bit ids of registers, each bound to the handle of the device
// that owns the register.  A handle is live while that device handle is: ReloadDatabase and
// the last VexFreeEx make every earlier register handle stale, and a stale or forged handle
// is refused instead of being dereferenced.  One register keeps one handle.
#include <cstdint>
#include <map>
#include <unordered_map>
#include <utility>

namespace orvik::regaccess {

class CDevice;
class CRegister;

struct RegisterRef {
  CDevice* device = nullptr;
  CRegister* reg = nullptr;
  explicit operator bool() const { return reg != nullptr; }
};

class RegisterHandles {
 public:
  static RegisterHandles& Instance();

  // The handle of a register of the device with that handle (0 for a null register).
  uint32_t HandleOf(uint32_t deviceHandle, CRegister* reg);
  // The device and register of a live handle; empty for 0, stale or unknown handles.
  RegisterRef Find(uint32_t handle);

 private:
  struct Entry {
    uint32_t deviceHandle;
    CRegister* reg;
  };
  void DropStale();
  std::unordered_map<uint32_t, Entry> entries_;
  std::map<std::pair<uint32_t, CRegister*>, uint32_t> byRegister_;
  uint32_t next_ = 0x00A10000;
};

}  // namespace orvik::regaccess
