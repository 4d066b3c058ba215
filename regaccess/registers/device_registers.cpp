/*
 * Loads a register file into the device and runs the device-wide passes over registers and blocks.
 * Loading parses the file, builds the id table and then prepares every block, so buffers and
 * access methods exist only after the reader has sized and bound the blocks. The flush and read
 * passes do nothing while the device is locked, and they act only on blocks marked modified.
 */
#include "device_registers.h"

#include "register_file.h"
#include "simple_register.h"

namespace orvik::regaccess {

DeviceRegisters::DeviceRegisters(BusSource bus) : bus_(std::move(bus)) {}

DeviceRegisters::~DeviceRegisters() = default;

void DeviceRegisters::Load(const std::string& path) {
  CRegisterFile file(*this);
  file.Parse(path);
  file.BuildIdTable();
  PrepareBlocks();
  version_ = file.GetVersion();
}

void DeviceRegisters::LoadText(const std::string& contents) {
  CRegisterFile file(*this);
  file.ParseText(contents);
  file.BuildIdTable();
  PrepareBlocks();
  version_ = file.GetVersion();
}

CRegister* DeviceRegisters::AddRegister(std::unique_ptr<CRegister> reg) {
  CRegister* r = reg.get();
  owned_.push_back(std::move(reg));
  names_.Set(r->GetName(), r);
  return r;
}

// A linear search that costs one comparison per owned register.
bool DeviceRegisters::Owns(const CRegister* reg) const {
  for (const auto& r : owned_)
    if (r.get() == reg) return true;
  return false;
}

CRegister* DeviceRegisters::RegisterById(uint32_t id) const {
  if (!idTable_ || id > highestId_ || id >= idTable_->size()) return nullptr;
  return (*idTable_)[id];
}

CRegister* DeviceRegisters::PreviousRegister(const CRegister* from) const {
  if (!idTable_) return nullptr;
  // The id is signed so the downward walk can end below 1; with no start register, the walk begins
  // at highestId_ itself.
  int32_t id = from ? static_cast<int32_t>(from->GetId()) - 1 : highestId_;
  for (; id >= 1; --id) {
    CRegister* r = RegisterById(static_cast<uint32_t>(id));
    if (r && !r->IsComponent() && r->GetName().find('&') == std::string::npos) return r;
  }
  return nullptr;
}

void DeviceRegisters::Unlock() {
  locked_ = false;
  SyncClassRT(false);
}

void DeviceRegisters::WriteAll() {
  locked_ = false;
  SyncClassRT(true);
}

void DeviceRegisters::SyncClassRT(bool writeOnly) {
  ForEachRegister([&](CRegister* r) {
    if (r->GetFlags() & RegisterFlag::kClassRT) r->Sync(writeOnly);
  });
}

void DeviceRegisters::PrepareBlocks() {
  for (auto& entry : blocks_) {
    entry.second->AllocateBuffers();
    entry.second->CreateAccessMethod(this);
  }
}

void DeviceRegisters::FlushBlocks() {
  if (IsLocked()) return;
  for (auto& entry : blocks_) {
    CMemoryBlock& b = *entry.second;
    if (!b.IsModified()) continue;
    // Write-only blocks are written without reading back, read-write blocks are read first so
    // their unmarked bits are kept, and read-only blocks are left alone.
    if (b.GetAccessMode() == kAccessWriteOnly)
      b.WriteAll();
    else if (b.GetAccessMode() == kAccessReadWrite)
      b.ReadModifyWrite();
  }
}

void DeviceRegisters::ReadMarkedBlocks() {
  if (IsLocked()) return;
  for (auto& entry : blocks_) {
    CMemoryBlock& b = *entry.second;
    // Write-only blocks are skipped here, whereas ReadAllMarkedBlocks below reads them as well.
    if (b.IsModified() && b.GetAccessMode() != kAccessWriteOnly) b.ReadAll();
  }
}

void DeviceRegisters::ReadAllMarkedBlocks() {
  if (IsLocked()) return;
  for (auto& entry : blocks_)
    if (entry.second->IsModified()) entry.second->ReadAll();
}

void DeviceRegisters::MarkRegisterForRead(CRegister* reg) {
  if (reg && reg->GetAccess() != RegisterFlag::kWriteOnly) reg->MarkForReading();
}

}  // namespace orvik::regaccess
