/*
 * Parses the first field of a field-list text. FindFieldStart finds the field's type letter, and
 * the type, size, length and removal functions all start from that index, so they agree on where
 * the field begins. ParseDecimal is the bounded number reader used for byte counts.
 */
#include "field_syntax.h"

#include <algorithm>
#include <cctype>

namespace orvik::regaccess {
namespace {

constexpr int kMaxDecimalCharacters = 14;

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

FieldType TypeOfLetter(char c) {
  switch (c) {
    case 'i':
      return FieldType::kInt;
    case 'd':
      return FieldType::kDouble;
    case 'b':
      return FieldType::kBytes;
    case 's':
      return FieldType::kString;
    default:
      return FieldType::kUnknown;
  }
}

}  // namespace

int FindFieldStart(const std::string& text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (IsBlank(text[i])) continue;
    // A non-blank character that is no type letter makes the field start at index 0, so any
    // leading blanks belong to that unknown field.
    return TypeOfLetter(text[i]) == FieldType::kUnknown ? 0 : static_cast<int>(i);
  }
  return -1;
}

FieldType GetFieldType(const std::string& text) {
  const int start = FindFieldStart(text);
  return start < 0 ? FieldType::kUnknown : TypeOfLetter(text[start]);
}

int GetFieldSize(const std::string& text) {
  const int start = FindFieldStart(text);
  if (start < 0) return 0;
  switch (TypeOfLetter(text[start])) {
    case FieldType::kInt:
      return 4;
    case FieldType::kDouble:
      return 8;
    case FieldType::kBytes:
      // The count is read from the two characters after the letter: "b05 ..." gives 5.
      return ParseDecimal(text, start + 1, 2);
    case FieldType::kString:
      return static_cast<int>(text.size()) - start;
    case FieldType::kUnknown:
      return 0;
  }
  return 0;
}

int GetFieldLength(const std::string& text) {
  const int start = FindFieldStart(text);
  if (start < 0) return 0;
  // The scan begins at the text's second character: the first is the type letter, a blank
  // before it, or the first character of a field of unknown type.
  bool insideQuotes = false;
  for (std::size_t i = 1; i < text.size(); ++i) {
    if (text[i] == '"') {
      insideQuotes = !insideQuotes;
    } else if (text[i] == ',' && !insideQuotes) {
      // The length is measured from the type letter: in "  i12,x" the comma at index 5 minus the
      // start at 2 gives 3.
      return static_cast<int>(i) - start;
    }
  }
  return static_cast<int>(text.size()) - start;
}

void RemoveFirstField(std::string& text) {
  const int start = FindFieldStart(text);
  if (start < 0) return;
  // The + 1 covers the ending comma; when there is no comma the cut reaches past the end and the
  // text is cleared.
  const std::size_t cut = static_cast<std::size_t>(start) + GetFieldLength(text) + 1;
  if (cut >= text.size()) {
    text.clear();
  } else {
    text.erase(0, cut);
  }
}

std::int32_t ParseDecimal(const std::string& text, int start, int count) {
  // A count above 14, a count of zero or less, or a negative start gives 0.
  if (count > kMaxDecimalCharacters || count <= 0 || start < 0) return 0;
  const std::size_t begin = static_cast<std::size_t>(start);
  if (begin >= text.size()) return 0;
  const std::size_t end = std::min(text.size(), begin + static_cast<std::size_t>(count));

  std::size_t i = begin;
  while (i < end && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  bool negative = false;
  if (i < end && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  std::uint32_t value = 0;
  for (; i < end && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = value * 10u + static_cast<std::uint32_t>(text[i] - '0');
  }
  // Negating in unsigned arithmetic wraps by definition, which avoids signed overflow, so "-5"
  // gives the 32-bit pattern of -5.
  if (negative) value = 0u - value;
  return static_cast<std::int32_t>(value);
}

}  // namespace orvik::regaccess
