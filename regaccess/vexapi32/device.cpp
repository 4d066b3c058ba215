/*
 * Builds a device from its [Devices] entry in devices.cfg. The constructor makes the busmasters
 * first, so current_ is set, and then loads the register model, whose bus looks up the current
 * busmaster on each access. Selecting a busmaster stores CurrentBusmaster in the section named
 * after the device, and the next MakeBusmasters reads it back. Lock state, register
 * synchronisation and the persistency profile file (default section TestChip) all go through the
 * register model, which is absent when the register file cannot be read.
 */
#include "device.h"

#include <cstdio>
#include <fstream>
#include <iterator>

#include "api_instance.h"
#include "busmaster.h"
#include "device_database.h"
#include "error_box.h"
#include "profile.h"
#include "result_codes.h"
#include "field_format.h"
#include "field_readers.h"

namespace orvik::regaccess {
namespace {

constexpr const char* kDefaultSection = "TestChip";
constexpr size_t kDevicesEntryCapacity = 255;  // a [Devices] value: at most 254 characters
constexpr int kNameCapacity = 80;              // text fields of the library's own values

std::string DevicesEntry(const std::string& databaseFile, const std::string& name) {
  return ReadProfileText(databaseFile, "Devices", name.c_str(), "", kDevicesEntryCapacity);
}

}  // namespace

std::unique_ptr<CDevice> CDevice::CreateByName(const ApiInstance& instance, const std::string& name,
                                               int* error) {
  std::string entry = DevicesEntry(instance.DatabaseFile(), name);
  // An empty text means the key is missing or its value is empty; both count as no configuration.
  if (entry.empty()) {
    ShowErrorBox("Could not find configuration for %s", name.c_str());
    *error = kConfigurationMissing;
    return nullptr;
  }
  std::string baseName;
  // The entry's first text field is the register-file base name.
  if (ReadStringField(entry, baseName, 256) != 1) {
    *error = kConfigurationMissing;
    return nullptr;
  }
  *error = kNoError;
  return std::make_unique<CDevice>(instance.DatabaseDirectory(), instance.DatabaseFile(), baseName, name);
}

CDevice::CDevice(const std::string& databaseDirectory, const std::string& databaseFile,
                 const std::string& baseName, const std::string& name)
    : baseName_(baseName),
      name_(name),
      databaseDirectory_(databaseDirectory),
      databaseFile_(databaseFile),
      registerFilePath_(databaseDirectory + baseName + ".rgt"),
      persistencyPath_(databaseDirectory + name + ".val") {
  // The busmasters are made before the register model, so current_ is already set when the model
  // is built.
  MakeBusmasters();
  LoadRegisters();
}

CDevice::~CDevice() = default;

// The new device reads devices.cfg and the register file again; lock state and cached values are
// not carried over, and the current busmaster returns only through a stored CurrentBusmaster.
std::unique_ptr<CDevice> CDevice::Rebuild() const {
  return std::make_unique<CDevice>(databaseDirectory_, databaseFile_, baseName_, name_);
}

void CDevice::MakeBusmasters() {
  std::string entry = DevicesEntry(databaseFile_, name_);
  std::string first, second;
  // Both fields must be text, else the device gets no busmaster and current_ stays null.
  if (ReadStringField(entry, first, kNameCapacity) != 1 || ReadStringField(entry, second, kNameCapacity) != 1)
    return;  // no busmaster
  BusmasterNames names = ParseBusmasterNames(second);
  if (names.single) {
    // In the one-busmaster form the busmaster takes the first field as its name but is found under
    // the empty key, and it is listed once as "".
    busmasters_.push_back({"", std::make_unique<CBusmaster>(baseName_, first, databaseFile_)});
    current_ = busmasters_.back().busmaster.get();
    listed_.push_back("");
    return;
  }
  for (const std::string& bm : names.names) {
    busmasters_.push_back({bm, std::make_unique<CBusmaster>(baseName_, bm, databaseFile_)});
    // The first listed name is current unless a stored CurrentBusmaster overrides it.
    if (current_ == nullptr) current_ = busmasters_.back().busmaster.get();
    // Names past the tenth still get a busmaster that can be selected by name, but they are not
    // listed; each one shows the "Too many busmasters" box.
    if (listed_.size() < kMaxListedBusmasters)
      listed_.push_back(bm);
    else
      ShowPlainBox("Too many busmasters", "", 0);
  }
  // Only the list form reads a stored choice. An unknown stored name leaves the first busmaster
  // current, and a known one is written back again by SelectBusmaster.
  std::string chosen = ReadProfileText(databaseFile_, name_.c_str(), "CurrentBusmaster", "", kNameCapacity);
  if (!chosen.empty()) SelectBusmaster(chosen);
}

void CDevice::LoadRegisters() {
  std::ifstream file(registerFilePath_, std::ios::binary);
  if (!file) return;  // missing or unreadable: the device has no registers
  std::string contents((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  registers_ =
      std::make_unique<DeviceRegisters>([this]() -> RegisterBus* { return registerBus_.For(current_); });
  registers_->SetLockQuery([this] { return IsLocked(); });
  registers_->LoadText(contents);
}

CBusmaster* CDevice::FindBusmaster(const std::string& name) const {
  // A duplicate key makes a second busmaster that this lookup never returns, because it stops at
  // the first match.
  for (const NamedBusmaster& nb : busmasters_)
    if (nb.key == name) return nb.busmaster.get();
  return nullptr;
}

std::string CDevice::GetCurrentBusmasterName() const {
  if (current_ != nullptr) return current_->GetName();
  if (listed_.size() == 1) return listed_[0];
  return "";
}

std::string CDevice::NextBusmasterName(int32_t* index) const {
  if (*index < 0 || static_cast<size_t>(*index) >= listed_.size()) {
    *index = 0;
    return "";
  }
  std::string name = listed_[*index];
  *index = static_cast<size_t>(*index) + 1 >= listed_.size() ? 0 : *index + 1;
  return name;
}

int CDevice::SelectBusmaster(const std::string& name) {
  CBusmaster* bm = FindBusmaster(name);
  if (bm == nullptr) return kUnknownBusmaster;
  current_ = bm;
  // The choice takes effect even when the database cannot be written; only the stored copy is
  // skipped, after the write-protected box.
  if (CheckFileWritable(databaseFile_))
    WriteProfileText(databaseFile_, name_.c_str(), "CurrentBusmaster", name.c_str());
  return 0;
}

std::string CDevice::GetVersion() const {
  return registers_ && registers_->Version() ? *registers_->Version() : std::string();
}

void CDevice::Unlock() {
  // The lock is cleared before the sync, so the model's lock query already reports unlocked while
  // it runs.
  locked_ = 0;
  if (registers_) registers_->SyncClassRT(false);
}

void CDevice::WriteAll() {
  locked_ = 0;
  if (registers_) registers_->SyncClassRT(true);
}

namespace {

void WriteValues(const std::vector<RegisterValue>& values, const std::string& file, const char* section) {
  // One writability check covers the whole save; if the file is protected, nothing is written.
  if (!CheckFileWritable(file)) return;
  FieldFormatBuffer field;
  for (const RegisterValue& v : values) {
    // Each value becomes byteCount bytes, lowest first, written as one bytes field per register
    // name.
    std::vector<uint8_t> bytes = PersistencyBytes(v.value, v.byteCount);
    field.ClearFormatBuffer();
    WriteProfileText(file, section, v.name.c_str(),
                     field.FormatBytesField(bytes.size(), bytes.data()).c_str());
  }
}

}  // namespace

void CDevice::SavePersistency(const char* section, const char* file) {
  // A null or empty file means the device's own <name>.val in the database directory; a null or
  // empty section means TestChip.
  std::string path = file != nullptr && *file ? file : persistencyPath_;
  const char* sec = section != nullptr && *section ? section : kDefaultSection;
  std::vector<RegisterValue> values;
  if (registers_) values = registers_->PersistentValues();
  WriteValues(values, path, sec);
}

void CDevice::SaveDefaults(const char* section, const char* file) {
  std::string path = file != nullptr && *file ? file : persistencyPath_;
  const char* sec = section != nullptr && *section ? section : kDefaultSection;
  std::vector<RegisterValue> values;
  if (registers_) values = registers_->DefaultValues();
  WriteValues(values, path, sec);
}

void CDevice::LoadPersistency(const char* section, const char* file) {
  if (!registers_) return;
  std::string path = file != nullptr && *file ? file : persistencyPath_;
  const char* sec = section != nullptr && *section ? section : kDefaultSection;
  for (const RegisterValue& reg : registers_->PersistentValues()) {
    // Only the registers that the model lists as persistent are read; other keys in the section
    // are ignored.
    std::string text = ReadProfileText(path, sec, reg.name.c_str(), "", 255);
    uint8_t bytes[5];
    // At most 5 bytes are read. A missing entry, or a byte count that PersistencyValue rejects,
    // leaves that register's cached value unchanged.
    int n = ReadBytesField(text, bytes, 5);
    if (std::optional<uint32_t> value = PersistencyValue(bytes, n))
      if (CRegister* r = registers_->FindRegister(reg.name)) r->SetCachedValue(static_cast<int32_t>(*value));
  }
  // The block marks are cleared even when no entry was read.
  registers_->ClearBlockMarks();
}

}  // namespace orvik::regaccess
