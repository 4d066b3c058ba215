// The register side of persistency files: which registers are persistent, their values,
// their defaults.  The file itself (one byte field per register) is the device's.
#include "device_registers.h"

namespace orvik::regaccess {

bool DeviceRegisters::IsPersistent(const CRegister* reg) {
  return (reg->GetFlags() & RegisterFlag::kClassRT) && !reg->GetName().empty();
}

// Registers wider than 32 bits have no block and hold no value: they are not stored.
std::vector<RegisterValue> DeviceRegisters::PersistentValues() const {
  std::vector<RegisterValue> values;
  ForEachRegister([&](CRegister* r) {
    if (!IsPersistent(r) || r->GetWidth() > 32) return;
    values.push_back({r->GetName(), r->GetByteCount(), static_cast<uint32_t>(r->GetCachedValue())});
  });
  return values;
}

std::vector<RegisterValue> DeviceRegisters::DefaultValues() const {
  const uint32_t needed = RegisterFlag::kClassRT | RegisterFlag::kHasDefault;
  std::vector<RegisterValue> values;
  ForEachRegister([&](CRegister* r) {
    uint32_t f = r->GetFlags();
    if ((f & needed) != needed || !(f & (RegisterFlag::kWriteOnly | RegisterFlag::kReadWrite))) return;
    if (r->GetWidth() > 32) return;
    values.push_back({r->GetName(), r->GetByteCount(), static_cast<uint32_t>(r->GetDefaultValue())});
  });
  return values;
}

void DeviceRegisters::ClearBlockMarks() {
  for (auto& entry : blocks_) entry.second->ClearFlags();
}

}  // namespace orvik::regaccess
