#include "field_readers.h"

#include <algorithm>

#include "field_syntax.h"
#include "hex_digit.h"

namespace orvik::regaccess {
namespace {

constexpr int kMaxIntCharacters = 14;

// Two characters from `at` as hex; characters at or beyond `end` count as absent.
std::uint8_t HexPair(const std::string& text, std::size_t at, std::size_t end) {
  int value = 0;
  for (std::size_t i = at; i < at + 2 && i < end; ++i) {
    const int digit = HexDigitValue(text[i]);
    if (digit < 0) break;
    value = value * 16 + digit;
  }
  return static_cast<std::uint8_t>(value);
}

// The text of a first `s` field, at most `limit` characters, into `value`; false (value
// untouched) for any other field.  Consumes the first field either way.
bool TakeStringField(std::string& text, int limit, std::string& value) {
  if (GetFieldType(text) != FieldType::kString) {
    RemoveFirstField(text);
    return false;
  }
  const int start = FindFieldStart(text);
  const int length = std::min(std::max(GetFieldLength(text) - 3, 0), limit);  // the letter and both quotes
  value.clear();
  if (length > 0) value.assign(text, static_cast<std::size_t>(start) + 2, static_cast<std::size_t>(length));
  RemoveFirstField(text);
  return true;
}

}  // namespace

std::int32_t ReadIntField(std::string& text, std::int32_t defaultValue) {
  if (GetFieldType(text) != FieldType::kInt) return defaultValue;
  const int start = FindFieldStart(text);
  const int digits = GetFieldLength(text) - 1;
  const std::int32_t value = digits > kMaxIntCharacters ? 0 : ParseDecimal(text, start + 1, digits);
  RemoveFirstField(text);
  return value;
}

int ReadBytesField(std::string& text, std::uint8_t* buffer, int capacity) {
  if (GetFieldType(text) != FieldType::kBytes) return 0;
  const int start = FindFieldStart(text);
  const int count = ParseDecimal(text, start + 1, 2);
  if (count < 0 || count > capacity || (count > 0 && buffer == nullptr)) return 0;

  const std::size_t fieldEnd = static_cast<std::size_t>(start) + GetFieldLength(text);
  for (int i = 0; i < count; ++i) {
    buffer[i] =
        HexPair(text, static_cast<std::size_t>(start) + 4 + 3 * static_cast<std::size_t>(i), fieldEnd);
  }
  RemoveFirstField(text);
  return count;
}

int ReadStringField(std::string& text, char* buffer, int capacity) {
  const bool usable = buffer != nullptr && capacity > 0;
  if (usable) buffer[0] = '\0';
  std::string value;
  if (!TakeStringField(text, usable ? capacity - 1 : 0, value) || !usable) return 0;
  value.copy(buffer, value.size());
  buffer[value.size()] = '\0';
  return 1;
}

int ReadStringField(std::string& text, std::string& value, int capacity) {
  const bool usable = capacity > 0;
  if (!TakeStringField(text, usable ? capacity - 1 : 0, value) || !usable) {
    value.clear();
    return 0;
  }
  // As from a zero-terminated buffer: the text ends at its first zero.
  const std::size_t zero = value.find('\0');
  if (zero != std::string::npos) value.resize(zero);
  return 1;
}

}  // namespace orvik::regaccess
