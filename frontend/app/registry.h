#pragma once
// The registry toolkit of the front end: `cRegistry` reads and writes one value at a time
// through properties that name the root key, the key, the value and its type. Every method
// opens the key it needs and closes it before it returns; no key handle is kept. Texts are
// 8-bit (ANSI) and go through the registry's 8-bit functions, as in the front end's other
// system calls of that kind.
#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace orvik::frontend {

// What `cRegistry` reads or writes: nothing (the empty value), a text, a 16- or 32-bit
// number, or bytes.
using RegistryValue =
    std::variant<std::monostate, std::string, std::int16_t, std::int32_t, std::vector<std::uint8_t>>;

// The access of CreateKey, SetValue and DeleteValue: KEY_READ, KEY_SET_VALUE,
// KEY_CREATE_SUB_KEY and KEY_CREATE_LINK together.
constexpr REGSAM kRegistryWriteAccess = 0x2003F;

class cRegistry {
 public:
  // Properties, all readable and writable; they start empty or 0.
  HKEY RootKey() const { return rootKey_; }
  void RootKey(HKEY root) { rootKey_ = root; }
  const std::string& Key() const { return key_; }
  void Key(const std::string& key) { key_ = key; }
  // The empty text names the key's default value.
  const std::string& ValueName() const { return valueName_; }
  void ValueName(const std::string& name) { valueName_ = name; }
  // REG_SZ 1, REG_EXPAND_SZ 2, REG_BINARY 3, REG_DWORD 4, REG_DWORD_BIG_ENDIAN 5,
  // REG_MULTI_SZ 7; GetValue overwrites it with the stored type.
  DWORD ValueType() const { return valueType_; }
  void ValueType(DWORD type) { valueType_ = type; }
  // What GetValue read, or what SetValue writes.
  const RegistryValue& Value() const { return value_; }
  void Value(const RegistryValue& value) { value_ = value; }
  // What GetValue gives for a value that does not exist.
  const RegistryValue& DefaultValue() const { return defaultValue_; }
  void DefaultValue(const RegistryValue& value) { defaultValue_ = value; }

  // True when `Key` (or `Key` + "\" + subkey) opens for querying.
  bool KeyExists(const std::string& subkey = std::string()) const;
  // Creates or opens that key (non-volatile); True on success.
  bool CreateKey(const std::string& subkey = std::string()) const;
  // Deletes that key; True on success.
  bool DeleteKey(const std::string& subkey = std::string()) const;
  // Reads `ValueName` of `Key` into `Value`, its type into `ValueType`. A value that cannot
  // be asked for (missing key or value) is no failure: `Value` := `DefaultValue`, True.
  // REG_EXPAND_SZ comes expanded, REG_DWORD_BIG_ENDIAN as its number, types other than
  // texts and numbers as bytes. False when the value exists but its read fails.
  bool GetValue();
  // Writes `Value` as `ValueName` of `Key` (created when missing) by `ValueType`: 1 and 2 a
  // text with its NUL, 3 bytes, 4 and 5 a number as a 4-byte REG_DWORD; False for a value
  // that does not fit the type, for any other type, or when the write fails.
  bool SetValue();
  // Deletes `ValueName` of `Key`; True on success.
  bool DeleteValue();
  // The names of the subkeys of `Key` in enumeration order; the count.
  long EnumSubKeys(std::vector<std::string>& names) const;
  // The value names of `Key` in enumeration order; the count.
  long EnumValueNames(std::vector<std::string>& names) const;
  // The text with its environment variables expanded.
  std::string p_ExpandEnvString(const std::string& text) const;

 private:
  std::string PathOf(const std::string& subkey) const;

  HKEY rootKey_ = nullptr;
  std::string key_;
  std::string valueName_;
  DWORD valueType_ = 0;
  RegistryValue value_;
  RegistryValue defaultValue_;
};

// A string value (REG_SZ, cut at its first NUL); nullopt when it cannot be read.
std::optional<std::wstring> ReadRegistryText(HKEY root, const std::wstring& key, const wchar_t* value);

}  // namespace orvik::frontend
