#pragma once
// DeviceRegisters: everything a device owns of its register model: the registers (by name
// and by id), the memory blocks, the lock state and the version text of its register file;
// and the device-level operations that flush, read and synchronise the marked blocks over
// the device's current busmaster.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "memory_block.h"
#include "name_list.h"
#include "register.h"
#include "u16_map.h"

namespace orvik::regaccess {

class RegisterBus;

// A register's value as its persistency entry holds it.
struct RegisterValue {
  std::string name;
  uint32_t byteCount;  // cache bytes the register spans (1..5)
  uint32_t value;
};

class DeviceRegisters {
 public:
  // Gives the device's current busmaster (or nullptr) each time a transfer is due.
  using BusSource = std::function<RegisterBus*()>;

  explicit DeviceRegisters(BusSource bus = {});
  ~DeviceRegisters();
  DeviceRegisters(const DeviceRegisters&) = delete;
  DeviceRegisters& operator=(const DeviceRegisters&) = delete;

  // Reads the register-description file (a missing file gives no registers), binds the
  // registers to their blocks and prepares the blocks.
  void Load(const std::string& path);
  // The same from the file's contents.
  void LoadText(const std::string& contents);

  CRegister* FindRegister(const std::string& name) const { return names_.Find(name); }
  // None when the id exceeds the highest id or the device has no id table.
  CRegister* RegisterById(uint32_t id) const;
  // Downwards by id from below `from` (from the highest id when null), skipping components
  // and names holding "&"; id 0 is never visited.
  CRegister* PreviousRegister(const CRegister* from) const;
  uint16_t HighestId() const { return highestId_; }
  bool HasIdTable() const { return idTable_.has_value(); }
  const std::optional<std::string>& Version() const { return version_; }
  // Whether the register is one this device built (owned, whatever its name maps to now).
  bool Owns(const CRegister* reg) const;
  // Registers in the order of the register list (the one defined last first).
  template <typename F>
  void ForEachRegister(F&& f) const {
    names_.ForEach([&](const std::string&, CRegister* r) { f(r); });
  }

  void Lock() { locked_ = true; }
  // Unlocks and synchronises every register of class RT (read-modify-write of their ranges).
  void Unlock();
  // Unlocks and writes the pending bytes of every register of class RT without reading.
  void WriteAll();
  // Synchronises every register of class RT in list order, leaving the lock state alone.
  void SyncClassRT(bool writeOnly);
  bool IsLocked() const { return lockQuery_ ? lockQuery_() : locked_; }
  // Lets the owner keep the lock state (the device-level operations then ask it).
  void SetLockQuery(std::function<bool()> query) { lockQuery_ = std::move(query); }

  void PrepareBlocks();
  void FlushBlocks();
  void ReadMarkedBlocks();
  void ReadAllMarkedBlocks();
  // Marks the register's bytes stale unless it is write-only.
  static void MarkRegisterForRead(CRegister* reg);

  // Persistency: the persistent registers (class RT, a name, at most 32 bits wide) with
  // their cached values, in list order; no bus access.
  std::vector<RegisterValue> PersistentValues() const;
  // The registers with class RT, HDF and write access, with their default values.
  std::vector<RegisterValue> DefaultValues() const;
  // After loading values into the cache: nothing is pending for the bus.
  void ClearBlockMarks();
  static bool IsPersistent(const CRegister* reg);

  RegisterBus* CurrentBus() const { return bus_ ? bus_() : nullptr; }
  void SetBusSource(BusSource bus) { bus_ = std::move(bus); }
  // Transfer failures since the last clear: a transfer the bus refused, or one that was due
  // while the device had no busmaster.
  void ClearTransferFailure() { transferFailed_ = false; }
  void NoteTransferFailure() { transferFailed_ = true; }
  bool TransferFailed() const { return transferFailed_; }

  // Building (used by the register-file reader).
  CRegister* AddRegister(std::unique_ptr<CRegister> reg);
  CU16Map<std::unique_ptr<CMemoryBlock>>& Blocks() { return blocks_; }
  const CU16Map<std::unique_ptr<CMemoryBlock>>& Blocks() const { return blocks_; }
  const std::vector<std::unique_ptr<CRegister>>& OwnedRegisters() const { return owned_; }
  void SetIdTable(std::optional<std::vector<CRegister*>> table) { idTable_ = std::move(table); }
  void SetHighestId(uint16_t id) { highestId_ = id; }
  void SetVersion(std::optional<std::string> version) { version_ = std::move(version); }

 private:
  std::vector<std::unique_ptr<CRegister>> owned_;  // every register built, in file order
  CNameList<CRegister> names_;
  CU16Map<std::unique_ptr<CMemoryBlock>> blocks_;
  std::optional<std::vector<CRegister*>> idTable_;
  uint16_t highestId_ = 0;
  bool locked_ = false;
  std::function<bool()> lockQuery_;
  std::optional<std::string> version_;
  BusSource bus_;
  bool transferFailed_ = false;
};

}  // namespace orvik::regaccess
