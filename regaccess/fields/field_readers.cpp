#include "field_readers.h"

#include <algorithm>
#include <vector>

#include "field_syntax.h"
#include "hex_digit.h"

using orvik::HexDigitValue;

using orvik::HexDigitValue;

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
  if (GetFieldType(text) != FieldType::kString) {
    RemoveFirstField(text);
    return 0;
  }
  const int start = FindFieldStart(text);
  int length = std::max(GetFieldLength(text) - 3, 0);  // the letter and both quotes
  if (usable) {
    length = std::min(length, capacity - 1);
    if (length > 0) text.copy(buffer, static_cast<std::size_t>(length), static_cast<std::size_t>(start) + 2);
    buffer[length] = '\0';
  }
  RemoveFirstField(text);
  return usable ? 1 : 0;
}

int ReadStringField(std::string& text, std::string& value, int capacity) {
  std::vector<char> buffer(static_cast<std::size_t>(std::max(capacity, 1)), '\0');
  const int result = ReadStringField(text, buffer.data(), capacity);
  value.assign(buffer.data());
  return result;
}
