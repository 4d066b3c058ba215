/*
 * Implements the registry properties class. Each method builds its path from the root key and the
 * key property, opens a fresh handle through the scope-bound OpenKey wrapper, makes its registry
 * calls and lets the wrapper close the handle on every return path. GetValue fills the value and
 * its type from what is stored. SetValue turns the variant back into bytes through the two helpers
 * in the anonymous namespace, choosing by the type property rather than by the variant's kind. The
 * free ReadRegistryText reads wide texts into a fixed buffer.
 */
#include "registry.h"

#include <algorithm>
#include <cstring>

namespace orvik::frontend {

namespace {

// Closes a key handle when it goes out of scope.
class OpenKey {
 public:
  OpenKey() = default;
  // Closes only a handle that an open or create call has filled; a failed open leaves it null.
  ~OpenKey() {
    if (handle_) RegCloseKey(handle_);
  }
  // Copying is barred so that no two wrappers close the same handle.
  OpenKey(const OpenKey&) = delete;
  OpenKey& operator=(const OpenKey&) = delete;
  HKEY* Out() { return &handle_; }
  HKEY Get() const { return handle_; }

 private:
  HKEY handle_ = nullptr;
};

// The 8-bit text SetValue writes for types 1 and 2: texts as they are, the empty value as
// the empty text, numbers in decimal; nothing for bytes.
std::optional<std::string> TextToWrite(const RegistryValue& value) {
  // A 16-bit -5 becomes "-5" and a 32-bit 70000 becomes "70000"; a byte vector yields nullopt,
  // which makes SetValue return false.
  if (const auto* text = std::get_if<std::string>(&value)) return *text;
  if (std::holds_alternative<std::monostate>(value)) return std::string();
  if (const auto* number = std::get_if<std::int16_t>(&value)) return std::to_string(*number);
  if (const auto* number = std::get_if<std::int32_t>(&value)) return std::to_string(*number);
  return std::nullopt;
}

// The number SetValue writes for types 4 and 5: a 16- or 32-bit integer; nothing otherwise.
std::optional<std::int32_t> NumberToWrite(const RegistryValue& value) {
  if (const auto* number = std::get_if<std::int16_t>(&value)) return *number;
  if (const auto* number = std::get_if<std::int32_t>(&value)) return *number;
  return std::nullopt;
}

}  // namespace

std::string cRegistry::PathOf(const std::string& subkey) const {
  // An empty subkey names the key itself; with key "Software\A" and subkey "B" the path is
  // "Software\A\B".
  return subkey.empty() ? key_ : key_ + "\\" + subkey;
}

bool cRegistry::KeyExists(const std::string& subkey) const {
  OpenKey key;
  return RegOpenKeyExA(rootKey_, PathOf(subkey).c_str(), 0, KEY_QUERY_VALUE, key.Out()) == ERROR_SUCCESS;
}

bool cRegistry::CreateKey(const std::string& subkey) const {
  OpenKey key;
  return RegCreateKeyExA(rootKey_, PathOf(subkey).c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                         kRegistryWriteAccess, nullptr, key.Out(), nullptr) == ERROR_SUCCESS;
}

bool cRegistry::DeleteKey(const std::string& subkey) const {
  return RegDeleteKeyA(rootKey_, PathOf(subkey).c_str()) == ERROR_SUCCESS;
}

bool cRegistry::GetValue() {
  OpenKey key;
  DWORD type = 0, size = 0;
  // The first query passes no buffer and only learns the type and the byte size; ERROR_MORE_DATA
  // is also taken as a value that exists.
  LONG status = RegOpenKeyExA(rootKey_, key_.c_str(), 0, KEY_QUERY_VALUE, key.Out());
  if (status == ERROR_SUCCESS)
    status = RegQueryValueExA(key.Get(), valueName_.c_str(), nullptr, &type, nullptr, &size);
  // A missing key or value leaves the type property untouched and hands back the default, still
  // reporting success.
  if (status != ERROR_SUCCESS && status != ERROR_MORE_DATA) {
    value_ = defaultValue_;
    return true;
  }
  valueType_ = type;
  if (type == REG_DWORD || type == REG_DWORD_BIG_ENDIAN) {
    BYTE bytes[4] = {};
    DWORD got = sizeof bytes;
    if (RegQueryValueExA(key.Get(), valueName_.c_str(), nullptr, nullptr, bytes, &got) != ERROR_SUCCESS)
      return false;
    // Big-endian bytes 00 00 01 02 are reversed to 02 01 00 00, which reads as 258 on this
    // little-endian platform.
    if (type == REG_DWORD_BIG_ENDIAN) std::reverse(bytes, bytes + sizeof bytes);
    std::int32_t number = 0;
    std::memcpy(&number, bytes, sizeof number);
    value_ = number;
    return true;
  }
  std::vector<std::uint8_t> bytes(size + 1, 0);  // one more: a zero-sized read still has a buffer
  DWORD got = size;
  if (RegQueryValueExA(key.Get(), valueName_.c_str(), nullptr, nullptr, bytes.data(), &got) != ERROR_SUCCESS)
    return false;
  if (type == REG_SZ || type == REG_EXPAND_SZ || type == REG_MULTI_SZ) {
    // Without the final NUL; the inner NULs of a multi-string stay.
    std::string text(reinterpret_cast<const char*>(bytes.data()), got > 0 ? got - 1 : 0);
    if (type == REG_EXPAND_SZ) text = p_ExpandEnvString(text);
    value_ = std::move(text);
  } else {
    // Drops the extra byte so the vector holds exactly the stored bytes.
    bytes.resize(got);
    value_ = std::move(bytes);
  }
  return true;
}

bool cRegistry::SetValue() {
  OpenKey key;
  // The key is opened or created first, and it stays created even when the write below fails.
  if (RegCreateKeyExA(rootKey_, key_.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, kRegistryWriteAccess,
                      nullptr, key.Out(), nullptr) != ERROR_SUCCESS)
    return false;
  // Stays ERROR_INVALID_DATA when the variant does not match the type or the type is not handled
  // (REG_MULTI_SZ included), so the method returns false.
  LONG status = ERROR_INVALID_DATA;
  switch (valueType_) {
    case REG_SZ:
    case REG_EXPAND_SZ:
      if (const auto text = TextToWrite(value_))
        status = RegSetValueExA(key.Get(), valueName_.c_str(), 0, valueType_,
                                reinterpret_cast<const BYTE*>(text->c_str()),
                                static_cast<DWORD>(text->size() + 1));
      break;
    case REG_BINARY:
      if (const auto* bytes = std::get_if<std::vector<std::uint8_t>>(&value_)) {
        // An empty vector may have no data pointer, so this zero byte gives the call a valid
        // address while the size written is 0.
        const BYTE none = 0;
        status = RegSetValueExA(key.Get(), valueName_.c_str(), 0, REG_BINARY,
                                bytes->empty() ? &none : bytes->data(), static_cast<DWORD>(bytes->size()));
      }
      break;
    case REG_DWORD:
    case REG_DWORD_BIG_ENDIAN:
      if (const auto number = NumberToWrite(value_))
        status = RegSetValueExA(key.Get(), valueName_.c_str(), 0, REG_DWORD,
                                reinterpret_cast<const BYTE*>(&*number), sizeof *number);
      break;
    default:
      break;
  }
  return status == ERROR_SUCCESS;
}

bool cRegistry::DeleteValue() {
  OpenKey key;
  // Write access is asked for because deleting a value needs more than query access.
  if (RegOpenKeyExA(rootKey_, key_.c_str(), 0, kRegistryWriteAccess, key.Out()) != ERROR_SUCCESS)
    return false;
  return RegDeleteValueA(key.Get(), valueName_.c_str()) == ERROR_SUCCESS;
}

long cRegistry::EnumSubKeys(std::vector<std::string>& names) const {
  names.clear();
  OpenKey key;
  // A key that does not open gives 0 names, the same as a key without subkeys.
  if (RegOpenKeyExA(rootKey_, key_.c_str(), 0, KEY_ENUMERATE_SUB_KEYS, key.Out()) != ERROR_SUCCESS) return 0;
  for (DWORD index = 0;; ++index) {
    char name[255] = {};
    // The size goes in as the buffer's character count and comes back without the NUL; strnlen
    // bounds the copy either way.
    DWORD size = sizeof name;
    // Any failure ends the walk, not only the end of the list.
    if (RegEnumKeyExA(key.Get(), index, name, &size, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
      break;
    names.emplace_back(name, strnlen(name, sizeof name));
  }
  return static_cast<long>(names.size());
}

long cRegistry::EnumValueNames(std::vector<std::string>& names) const {
  names.clear();
  OpenKey key;
  if (RegOpenKeyExA(rootKey_, key_.c_str(), 0, KEY_QUERY_VALUE, key.Out()) != ERROR_SUCCESS) return 0;
  DWORD longest = 0;
  // The longest value name, in characters and without its NUL, sizes one buffer reused for every
  // name.
  if (RegQueryInfoKeyA(key.Get(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &longest,
                       nullptr, nullptr, nullptr) != ERROR_SUCCESS)
    return 0;
  std::vector<char> name(longest + 1);
  for (DWORD index = 0;; ++index) {
    // Reset each round because the call overwrites it with the found name's length.
    DWORD length = longest + 1;
    if (RegEnumValueA(key.Get(), index, name.data(), &length, nullptr, nullptr, nullptr, nullptr) !=
        ERROR_SUCCESS)
      break;
    names.emplace_back(name.data(), length);
  }
  return static_cast<long>(names.size());
}

std::string cRegistry::p_ExpandEnvString(const std::string& text) const {
  const DWORD size = ExpandEnvironmentStringsA(text.c_str(), nullptr, 0);
  // A size of 0 means the expansion failed; otherwise the size counts the terminating NUL.
  if (size == 0) return std::string();
  std::vector<char> expanded(size, '\0');
  ExpandEnvironmentStringsA(text.c_str(), expanded.data(), size);
  // strnlen cuts at the terminator so the result holds no trailing NUL.
  return std::string(expanded.data(), strnlen(expanded.data(), size));
}

std::optional<std::wstring> ReadRegistryText(HKEY root, const std::wstring& key, const wchar_t* value) {
  HKEY handle = nullptr;
  if (RegOpenKeyExW(root, key.c_str(), 0, KEY_QUERY_VALUE, &handle) != ERROR_SUCCESS) return std::nullopt;
  std::vector<wchar_t> buffer(1024, L'\0');
  // Asks for at most 1023 characters so the last element stays NUL and the text is always
  // terminated; a longer value fails the query and gives nullopt.
  DWORD type = 0, size = static_cast<DWORD>((buffer.size() - 1) * sizeof(wchar_t));
  const LONG status =
      RegQueryValueExW(handle, value, nullptr, &type, reinterpret_cast<BYTE*>(buffer.data()), &size);
  RegCloseKey(handle);
  if (status != ERROR_SUCCESS) return std::nullopt;
  // A value of another type exists but yields the empty text rather than nullopt; REG_EXPAND_SZ
  // comes back unexpanded.
  if (type != REG_SZ && type != REG_EXPAND_SZ) return std::wstring();
  return std::wstring(buffer.data());
}

}  // namespace orvik::frontend
