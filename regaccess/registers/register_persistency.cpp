// Persistency files: one byte field per persistent register, its value lowest byte first.
#include "device_registers.h"
#include "profile_section.h"
#include "rgt_fields.h"

namespace {
// A valid register spans at most five bytes (32 bits at bit position 7); wider ones have
// no block and hold no value, so they are not stored.
constexpr uint32_t kMaxStoredBytes = 5;

std::string ValueField(int32_t value, uint32_t byteCount) {
  uint8_t bytes[kMaxStoredBytes] = {};
  uint32_t v = static_cast<uint32_t>(value);
  for (uint32_t i = 0; i < byteCount && i < 4; ++i) bytes[i] = static_cast<uint8_t>(v >> (8 * i));
  return rgt::FormatBytes(static_cast<int32_t>(byteCount), bytes);
}
}  // namespace

bool DeviceRegisters::IsPersistent(const CRegister* reg) {
  return (reg->GetFlags() & RegisterFlag::kClassRT) && !reg->GetName().empty();
}

void DeviceRegisters::SavePersistency(ProfileSection& section) const {
  ForEachRegister([&](CRegister* r) {
    if (!IsPersistent(r) || r->GetWidth() > 32) return;
    section.Write(r->GetName(), ValueField(r->GetCachedValue(), r->GetByteCount()));
  });
}

void DeviceRegisters::LoadPersistency(ProfileSection& section) {
  ForEachRegister([&](CRegister* r) {
    if (!IsPersistent(r)) return;
    std::string entry = section.Read(r->GetName());
    if (entry.size() > 254) entry.resize(254);
    uint8_t bytes[4] = {};
    int32_t n = rgt::ReadBytes(entry, bytes, 4);
    if (n < 1 || n > 4) return;
    uint32_t value = 0;
    for (int32_t i = 0; i < n; ++i) value |= static_cast<uint32_t>(bytes[i]) << (8 * i);
    r->SetCachedValue(static_cast<int32_t>(value));
  });
  for (auto& entry : blocks_) entry.second->ClearFlags();
}

void DeviceRegisters::SaveDefaults(ProfileSection& section) const {
  const uint32_t needed = RegisterFlag::kClassRT | RegisterFlag::kHasDefault;
  ForEachRegister([&](CRegister* r) {
    uint32_t f = r->GetFlags();
    if ((f & needed) != needed || !(f & (RegisterFlag::kWriteOnly | RegisterFlag::kReadWrite))) return;
    if (r->GetWidth() > 32) return;
    section.Write(r->GetName(), ValueField(r->GetDefaultValue(), r->GetByteCount()));
  });
}
