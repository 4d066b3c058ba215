#pragma once
// CDevice: one chip as the library knows it, made by name from its [Devices] entry:
// its busmasters (one current), its register model (built from its register-description
// file, over the current busmaster), lock state and persistency file.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "busmaster_register_bus.h"
#include "device_registers.h"

namespace orvik::regaccess {

class ApiInstance;
class CBusmaster;

class CDevice {
 public:
  // Device creation by name (behind GetDeviceHandle): null with *error 1 when the entry is
  // missing (box "Could not find configuration for %s") or its first field is no text.
  static std::unique_ptr<CDevice> CreateByName(const ApiInstance& instance, const std::string& name,
                                               int* error);
  CDevice(const std::string& databaseDirectory, const std::string& databaseFile, const std::string& baseName,
          const std::string& name);
  ~CDevice();
  CDevice(const CDevice&) = delete;
  CDevice& operator=(const CDevice&) = delete;

  // A new device built from the same names (ReloadDatabase).
  std::unique_ptr<CDevice> Rebuild() const;

  const std::string& GetName() const { return name_; }
  const std::string& GetBaseName() const { return baseName_; }
  // The register file's version text, or empty.
  std::string GetVersion() const;
  const std::string& RegisterFilePath() const { return registerFilePath_; }
  const std::string& PersistencyPath() const { return persistencyPath_; }
  const std::string& DatabaseFile() const { return databaseFile_; }

  // Busmasters.
  CBusmaster* GetCurrentBusmaster() const { return current_; }
  std::string GetCurrentBusmasterName() const;
  // The listed name at *index; the index then advances, wrapping to 0 after the last.
  // An index outside the list gives "" and index 0.
  std::string NextBusmasterName(int32_t* index) const;
  // 0 and stored as CurrentBusmaster; 2 when no busmaster has that name.
  int SelectBusmaster(const std::string& name);
  size_t ListedBusmasterCount() const { return listed_.size(); }
  CBusmaster* FindBusmaster(const std::string& name) const;

  // Lock state.
  void Lock() { locked_ = 1; }
  void Unlock();
  void WriteAll();
  bool IsLocked() const { return locked_ != 0; }
  void SetDebugLevel(int32_t level) { debugLevel_ = level; }

  // Persistency; empty section/file mean "TestChip" and the device's own file.
  void SavePersistency(const char* section, const char* file);
  void LoadPersistency(const char* section, const char* file);
  void SaveDefaults(const char* section, const char* file);

  // The register model; null when the register file is missing or unreadable (the device
  // then has no registers).
  DeviceRegisters* Registers() const { return registers_.get(); }

 private:
  void MakeBusmasters();
  void LoadRegisters();

  struct NamedBusmaster {
    std::string key;  // the name it is known under ("" in the one-busmaster form)
    std::unique_ptr<CBusmaster> busmaster;
  };
  BusmasterRegisterBus registerBus_;  // the register model's bus: the current busmaster
  std::unique_ptr<DeviceRegisters> registers_;
  int32_t locked_ = 0;
  int32_t debugLevel_ = 0;
  std::vector<NamedBusmaster> busmasters_;
  std::vector<std::string> listed_;  // at most 10, in [Devices] order
  CBusmaster* current_ = nullptr;
  std::string baseName_;
  std::string name_;
  std::string databaseDirectory_;
  std::string databaseFile_;
  std::string registerFilePath_;
  std::string persistencyPath_;
};

// The register model of a device; null for no device or no register file.
inline DeviceRegisters* RegistersOf(const CDevice* device) {
  return device != nullptr ? device->Registers() : nullptr;
}

}  // namespace orvik::regaccess
