#pragma once
// CRegister: a named bit field of a chip (abstract).  Simple registers occupy bits of one
// cached memory block; composite registers join other registers into one value.  Each
// register knows its kind (IsComposite), and AsSimple / AsComposite give it as its class.
#include <cstdint>
#include <optional>
#include <string>

#include "register_flags.h"
#include "u16_map.h"
#include "value_list.h"

namespace orvik::regaccess {

class CCompositeRegister;
class CSimpleRegister;
class DeviceRegisters;

class CRegister {
 public:
  CRegister(uint16_t id, std::string name, uint32_t flags, int32_t defaultValue);
  virtual ~CRegister() = default;
  CRegister(const CRegister&) = delete;
  CRegister& operator=(const CRegister&) = delete;

  // Slots in the order of the register classes' operation table.
  virtual uint32_t GetLastByte() const { return 0; }
  virtual void SetCachedValue(int32_t value) = 0;
  virtual int32_t GetCachedValue() const = 0;
  virtual void MarkForReading() = 0;
  virtual void MarkForReadingForced() = 0;
  virtual void MarkForWriting() {}
  virtual void ReadMarked() = 0;
  virtual void ReadAllMarked() = 0;
  virtual void FlushMarked() = 0;
  virtual void Sync(bool writeOnly) = 0;
  virtual DeviceRegisters* GetDevice() const = 0;
  virtual uint32_t GetWidth() const = 0;
  virtual uint32_t GetByteCount() const = 0;
  virtual bool IsComposite() const = 0;
  virtual uint32_t ComponentWidth(int index) const { return 0; }
  virtual uint32_t ComponentSubaddress(int index) const { return 0; }
  virtual int ComponentProtocol(int index) const { return 6; }
  virtual int ComponentBitPosition(int index) const { return 0; }
  virtual uint32_t ComponentBytePosition(int index) const { return 0; }

  // The register as its own class; null when it is of the other kind.
  CSimpleRegister* AsSimple();
  const CSimpleRegister* AsSimple() const;
  CCompositeRegister* AsComposite();
  const CCompositeRegister* AsComposite() const;

  uint16_t GetId() const { return id_; }
  const std::string& GetName() const { return name_; }
  void SetName(const std::string& name) { name_ = name; }
  uint32_t GetFlags() const { return flags_; }
  void SetFlags(uint32_t flags) { flags_ = flags; }
  uint32_t GetAccess() const { return flags_ & RegisterFlag::kAccessMask; }
  void SetAccess(uint32_t access) {
    flags_ = (flags_ & ~RegisterFlag::kAccessMask) | (access & RegisterFlag::kAccessMask);
  }
  int32_t GetDefaultValue() const { return defaultValue_; }

  const std::optional<std::string>& GetHelpText() const { return helpText_; }
  void SetHelpText(const std::string& text) { helpText_ = text; }

  void AddValueName(int32_t number, const std::string& name) { values_.Set(name, number); }
  // The number of a value name; 0 when unknown (see FindValueName to tell the two apart).
  int32_t FindValueNumber(const std::string& name) const;
  const int32_t* FindValueName(const std::string& name) const { return values_.Find(name); }
  void ResetValueNames() { valueIter_ = values_.begin(); }
  bool HasMoreValueNames() const { return valueIter_ && *valueIter_ != values_.end(); }
  // The next value name and its number (the name added last first); advances.
  const std::string* NextValueName(int32_t* number);

  void SetRangeText(uint16_t index, const std::string& text) { ranges_.Set(index, text); }
  const std::string* GetRangeText(uint16_t index) const { return ranges_.Find(index); }

  void MarkComponent() { flags_ |= RegisterFlag::kComponent; }
  bool IsComponent() const { return flags_ & RegisterFlag::kComponent; }
  bool TestSigned() const { return flags_ & RegisterFlag::kSigned; }
  bool TestHidden() const { return flags_ & RegisterFlag::kHidden; }

 private:
  uint16_t id_;
  std::string name_;
  uint32_t flags_;
  int32_t defaultValue_;
  std::optional<std::string> helpText_;
  CValueList values_;
  CU16Map<std::string> ranges_;
  std::optional<CValueList::const_iterator> valueIter_;
};

}  // namespace orvik::regaccess
