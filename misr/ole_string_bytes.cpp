/*
 * Collects the non-zero bytes of a UTF-16 string in order; a zero byte followed by another zero
 * ends the text, and a lone zero byte is dropped.
 */
#include "ole_string_bytes.h"

#include <cstdint>

std::string OleStringBytesToText(const void* bytes, std::size_t byteLength) {
  std::string text;
  if (bytes == nullptr) return text;
  const auto* p = static_cast<const std::uint8_t*>(bytes);
  for (std::size_t i = 0; i < byteLength; ++i) {
    if (p[i] != 0) {
      text += static_cast<char>(p[i]);
    } else if (i + 1 < byteLength && p[i + 1] == 0) {
      break;
    }
  }
  return text;
}
